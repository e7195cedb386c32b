// `Synthesis` (caption "Synthesis"): the intermediate equations of the permutation synthesis,
// one labelled box per quantity: the terminations, the zeros and poles, wx and the constant
// B, the polynomials F, P, E and their magnitude products (factored above, expanded below),
// M(s)M(-s) with the roots of M(s), M(s), the input impedance and the trap frequencies in the
// order of extraction. "Close" hides the window.
#pragma once

#include <QWidget>
#include <array>

#include "core/synthesis/passive/permutation_synthesis.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quarnel::gui {

class Synthesis : public QWidget {
    Q_OBJECT
  public:
    static constexpr int trapBoxCount = 10;

    explicit Synthesis(QWidget* parent = nullptr);

    // Fills every box from `equations`; the trap boxes without a frequency are hidden.
    void showEquations(const core::synthesis::passive::SynthesisEquations& equations);

  private:
    // A one-line box, or a box of `lines` lines: a polynomial broken between its terms
    // (`polynomial`) or a column layout that keeps its lines.
    QLineEdit* lineBox(const char* box);
    QPlainTextEdit* textBox(const char* box, int lines, bool polynomial);

    QLineEdit *r1_ = nullptr, *r2_ = nullptr, *zeroCount_ = nullptr, *poleCount_ = nullptr,
              *wx_ = nullptr, *b_ = nullptr;
    QPlainTextEdit *zeros_ = nullptr, *poles_ = nullptr, *roots_ = nullptr, *zin_ = nullptr;
    QPlainTextEdit *fFactored_ = nullptr, *fExpanded_ = nullptr, *ffFactored_ = nullptr,
                   *ffExpanded_ = nullptr, *pFactored_ = nullptr, *ppFactored_ = nullptr,
                   *ppExpanded_ = nullptr, *eFactored_ = nullptr, *eExpanded_ = nullptr,
                   *eeFactored_ = nullptr, *eeExpanded_ = nullptr, *mm_ = nullptr, *m_ = nullptr;
    std::array<QLineEdit*, trapBoxCount> traps_{};
    QPushButton* close_ = nullptr;
};

}  // namespace quarnel::gui
