// Parts the stage-by-stage synthesis windows (active and switched-capacitor) build alike: the
// gain entry under the stage and the window holding the stage's equation picture.
#pragma once

class QLineEdit;
class QPushButton;
class QWidget;

namespace quarnel::gui {

class PictureArea;

// The hidden row "Enter New Gain for This Stage" [GainText "1"] [Submit] (objectName
// "GainEntry"); its text field and button are handed back.
struct GainEntry {
    QWidget* row = nullptr;
    QLineEdit* text = nullptr;
    QPushButton* submit = nullptr;
};
GainEntry makeGainEntry(QWidget* parent);

// The "Equations" window (a child window of `parent`, not shown) with one picture area
// filling it ("EquationPicture").
struct EquationWindow {
    QWidget* window = nullptr;
    PictureArea* picture = nullptr;
};
EquationWindow makeEquationWindow(QWidget* parent);

}  // namespace quarnel::gui
