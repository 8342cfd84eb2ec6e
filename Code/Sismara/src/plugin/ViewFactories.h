#pragma once

#include <Sismara/spectra/FileAnalysisData.h>

#include <Windara/ViewWidget.h>

#include <QString>

#include <exception>

namespace dorvan {
namespace quor {
namespace sismara {

// The view factories the mode's view manager calls (title, parent, context, aspect ratio and
// three flags, the last four unused). A view that cannot be built gives null, with the reason
// in the log, and the caller tells the user: no exception leaves a factory.

// A view of the recording given as context (the FileAnalysisData, back to its own shared
// pointer), built with (title, recording, parent).
template <class View>
kel::windara::ViewWidget* CreateRecordingView(const QString& title, QWidget* parent, QObject* context, float, bool,
                                              bool, bool)
{
    try {
        auto* file = qobject_cast<FileAnalysisData*>(context);
        return new View(title, file != nullptr ? file->This() : FileAnalysisDataSPtr(), parent);
    } catch (const std::exception& e) {
        qWarning("The view %s could not be created: %s", qUtf8Printable(title), e.what());
        return nullptr;
    }
}

// A view that reads no recording, built with (title, parent).
template <class View>
kel::windara::ViewWidget* CreateStandaloneView(const QString& title, QWidget* parent, QObject*, float, bool, bool,
                                               bool)
{
    try {
        return new View(title, parent);
    } catch (const std::exception& e) {
        qWarning("The view %s could not be created: %s", qUtf8Printable(title), e.what());
        return nullptr;
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
