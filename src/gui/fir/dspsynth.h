// The window "DSP Sine Wave Synthesis": the frequency of a sine wave for the digital signal
// controller in, the specification of its oscillator (core/fir/sine_synthesis.h) out, loaded
// into the main window, where "&Continue" designs it by the IIR path.
//
// The main window stays visible but disabled while this window is open; "Continue" hands the
// parameters to `load` (which fills the main window), and "Continue", "Return" and closing
// hide this window and emit returnToMain().
#pragma once

#include <QWidget>
#include <functional>

#include "core/fir/sine_synthesis.h"

class QLineEdit;

namespace quarnel::gui {

class Dspsynth : public QWidget {
    Q_OBJECT
  public:
    explicit Dspsynth(QWidget* parent = nullptr);

    // Fills the main window with the oscillator's specification.
    std::function<void(const core::fir::SineParameters&)> load;

    // "Continue": computes the parameters of the typed frequency, loads them, goes back.
    void continueToMain();
    // "Return": back to the main window, which keeps its fields.
    void returnWithoutLoading();

  signals:
    void returnToMain();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QLineEdit* frequency_ = nullptr;
};

}  // namespace quarnel::gui
