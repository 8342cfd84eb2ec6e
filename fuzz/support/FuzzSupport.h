#pragma once

// What the fuzz targets share: a Qt application object, silence (the readers log every
// refusal, and a fuzzer makes them refuse millions of inputs), settings kept apart from the
// user's, and files in a temporary folder of the process for the readers that take a path.
#include <QByteArray>
#include <QString>

class QCoreApplication;

#include <cstddef>
#include <cstdint>

// libFuzzer's hook before the first input, and the replay main's: calls Initialize.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace quorfuzz {

// Once per process, before the first input: the application object and the rest above.
void Initialize();

// The application object of a target that needs another than QCoreApplication (a
// QApplication for a view). Called from a static initializer of the target, so that it is
// set before Initialize; returns true so that the call can initialize a constant.
using ApplicationFactory = QCoreApplication* (*)(int& argc, char** argv);
bool SetApplicationFactory(ApplicationFactory factory);

// The path of `name` in the process's temporary folder.
QString TempPath(const QString& name);

// Writes the bytes into `name` in the process's temporary folder, replacing the file of the
// input before, and returns its path.
QString WriteInput(const QString& name, const QByteArray& bytes);
QString WriteInput(const QString& name, const std::uint8_t* data, std::size_t size);

} // namespace quorfuzz
