// The window of a closed-form calculator (the six line and three coil calculators): its
// picture and formula notes, one field per input with the window's default, one read-only
// field per result, "Calculate" and "Return". The window reads its fields, makes one core
// call and shows what comes back: the results, or the messages about the inputs.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/tools/rf/calculator_form.h"

class QGridLayout;
class QLineEdit;

namespace quarnel::gui {

// One labelled field per input of the form, in rows of `grid` from `firstRow` on, each
// starting with the input's default text and named by its code.
std::vector<QLineEdit*> addInputFields(QWidget* owner, QGridLayout* grid,
                                       const core::tools::rf::CalculatorForm& form,
                                       int firstRow = 0);

// The texts of the given fields, as the core reads them.
std::vector<std::string> fieldTexts(const std::vector<QLineEdit*>& fields);

// Shows the first message of a failed evaluation through `show` and gives its field the
// focus. Returns false when there was a message.
bool acceptResult(const core::tools::rf::FormResult& result, const std::vector<QLineEdit*>& fields,
                  const std::function<void(const QString&)>& show);

class CalculatorWindow : public QWidget {
    Q_OBJECT
  public:
    CalculatorWindow(const core::tools::rf::CalculatorForm& form, QWidget* parent = nullptr);

    // "Calculate": computes from the fields and shows the results (or a message).
    void calculate();

    // A single-button message box; replaceable for tests.
    std::function<void(const QString& text)> showMessage;

  signals:
    // "Return" or the window closed: the window has hidden itself.
    void returnToMain();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void clearResults();

    const core::tools::rf::CalculatorForm& form_;
    std::vector<QLineEdit*> inputs_;
    std::vector<QLineEdit*> outputs_;
};

}  // namespace quarnel::gui
