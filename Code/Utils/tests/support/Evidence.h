#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

namespace quortest {

// Renders the widget offscreen (QWidget::grab) and, when the environment variable
// QUOR_EVIDENCE_DIR names a folder, saves the picture there as `name`.png so that a person
// can look at it. The image is returned for the test's own checks.
QImage GrabEvidence(QWidget* widget, const QString& name);

// Saves an image that is not a widget (a picture decoded from a written file) the same way.
void KeepEvidence(const QImage& image, const QString& name);

// The number of distinct colours in the image: a blank or single-colour grab has 1.
int DistinctColours(const QImage& image);

// The darkest grey (0 black to 255 white) of the image's pixels within `area`, as they show over
// white: black text or lines read near 0, the same drawn faded much lighter; 255 for an area
// outside the image.
int DarkestGrey(const QImage& image, const QRect& area);

} // namespace quortest
