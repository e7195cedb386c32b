/*
 * Builds the root-finder window: a coefficient box, a read-only order field, a result report and a
 * row of buttons. Calculate passes the coefficient text to calculateRoots. It then either shows
 * the returned message and clears every output, or stores roots_, shows the order and report, and
 * reveals Verify. roots_ is the shared state: Verify reads it, while any edit of the coefficients,
 * Clear or a refused calculation resets it and hides Verify. wherefrom_ records whether
 * findRootsFor opened the window, and that decides where Return and closing lead.
 */
#include "gui/tools/math/rooter.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/text_lines.h"
#include "core/tools/math/rooter.h"
#include "gui/widgets/button_row.h"
#include "gui/widgets/report_box.h"

namespace quarnel::gui {

namespace math = core::tools::math;

namespace {

// Used by both Open and Save; Save adds ".pol" only when the chosen name has no dot at all.
const char* const polynomialFilter = "Polynomial Files (*.pol)";
// Stored in wherefrom_ by findRootsFor and compared by leave.
const char* const fromTcheb = "tcheb";

}  // namespace

Rooter::Rooter(core::workfiles::WorkFolder folder, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(std::move(folder)) {
    setObjectName("Rooter");
    setWindowTitle("Polynomial Root Finder");
    resize(620, 520);
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    auto* coefficientsLabel = new QLabel("Enter Or Paste Coefficients Starting with X^0", this);
    coefficients_ = makeReportBox(this, "Text1", {.font = reportFont(0), .editable = true});
    coefficientsLabel->setBuddy(coefficients_);
    result_ = makeReportBox(this, "Text3");
    fields->addWidget(coefficientsLabel, 0, 0);
    fields->addWidget(coefficients_, 1, 0);
    fields->addWidget(result_, 1, 1, 3, 1);
    auto* orderLabel = new QLabel("Order Of Polynomial (1-40)", this);
    order_ = new QLineEdit(this);
    order_->setObjectName("Text2");
    order_->setReadOnly(true);
    orderLabel->setBuddy(order_);
    fields->addWidget(orderLabel, 2, 0);
    fields->addWidget(order_, 3, 0);
    fields->setColumnStretch(1, 2);
    fields->setRowStretch(1, 1);
    layout->addLayout(fields, 1);

    auto* buttons = new QHBoxLayout;
    addButton(this, buttons, "&Calculate", "Calculate", [this] { calculate(); });
    verify_ = addButton(this, buttons, "&Verify", "Verify", [this] { verify(); });
    // Hidden until a calculation succeeds, since verify has nothing to multiply out without
    // roots_.
    verify_->setVisible(false);
    addButton(this, buttons, "C&lear", "Clear", [this] { clear(); });
    addButton(this, buttons, "&Open", "Open", [this] {
        const QString path = dialogs.askOpenPath(
            QString::fromStdString(folder_.filesDir().string()), polynomialFilter);
        if (!path.isEmpty()) openFile(path);
    });
    addButton(this, buttons, "&Save", "Save", [this] {
        QString path = dialogs.askSavePath(QString::fromStdString(folder_.filesDir().string()),
                                           polynomialFilter);
        if (path.isEmpty()) return;
        // "roots" becomes "roots.pol", while "roots.txt" is kept as it is.
        if (!path.contains('.')) path += ".pol";
        saveFile(path);
    });
    buttons->addStretch();
    addButton(this, buttons, "&Return", "Return", [this] { leave(); });
    addButton(this, buttons, "&Quit", "Quit", [this] {
        // The main window may leave quit unset, and then this button does nothing.
        if (quit) quit();
    });
    layout->addLayout(buttons);

    // The roots shown belong to the coefficients they were found for.
    connect(coefficients_, &QPlainTextEdit::textChanged, this, [this] {
        result_->clear();
        // setPlainText in findRootsFor and openFile fires textChanged too, so loading text also
        // drops the old roots.
        roots_.reset();
        verify_->setVisible(false);
    });
}

void Rooter::findRootsFor(const QString& coefficientText) {
    coefficients_->setPlainText(coefficientText);
    // Set before calculating, so Return goes back to the generator even when the calculation is
    // refused.
    wherefrom_ = fromTcheb;
    show();
    raise();
    // The result is not needed here, since a refusal has already shown its message.
    calculate();
}

bool Rooter::calculate() {
    const auto outcome = math::calculateRoots(coefficients_->toPlainText().toStdString());
    // A message means no roots, so every output is cleared rather than left showing an earlier
    // answer.
    if (outcome.message) {
        dialogs.showMessage(QString::fromStdString(*outcome.message));
        order_->clear();
        result_->clear();
        roots_.reset();
        verify_->setVisible(false);
        return false;
    }
    roots_ = outcome.roots;
    order_->setText(QString::number(roots_->order));
    result_->setPlainText(reportDisplayText(outcome.text));
    verify_->setVisible(true);
    return true;
}

void Rooter::verify() {
    // Does nothing before a successful calculation, and replaces the roots report with the
    // verification text.
    if (roots_) result_->setPlainText(reportDisplayText(math::verifyText(*roots_)));
}

void Rooter::clear() {
    coefficients_->clear();
    order_->clear();
    result_->clear();
    roots_.reset();
    verify_->setVisible(false);
}

bool Rooter::openFile(const QString& path) {
    const auto lines = core::workfiles::readLinesAt(path.toStdString());
    // An unreadable file and one that does not parse give the same message.
    const auto file = lines ? math::parsePolynomialFile(*lines) : std::nullopt;
    if (!file) {
        dialogs.showMessage("Cannot read " + path + " as a polynomial file");
        return false;
    }
    coefficients_->setPlainText(QString::fromStdString(file->coefficientText));
    // The order comes from the file itself, since textChanged has already cleared the result and
    // roots.
    order_->setText(QString::number(file->order));
    return true;
}

bool Rooter::saveFile(const QString& path) {
    // Text that is only whitespace counts as empty.
    if (coefficients_->toPlainText().trimmed().isEmpty()) {
        dialogs.showMessage(math::notEnoughDataMessage);
        return false;
    }
    // Write failures arrive as exceptions and are turned into a message.
    try {
        core::workfiles::writeTextAt(
            path.toStdString(),
            math::polynomialFileText(coefficients_->toPlainText().toStdString()));
    } catch (const std::exception& e) {
        dialogs.showMessage(QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

// "&Return": back to the generator when it sent the coefficients (it is still open),
// otherwise to the main window.
void Rooter::leave() {
    hide();
    // Read before clearing, so that a later opening from the main window returns there.
    const bool toMain = wherefrom_ != fromTcheb;
    wherefrom_.clear();
    if (toMain) emit returnToMain();
}

void Rooter::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closing by the title bar ends the same way as Return.
    leave();
}

}  // namespace quarnel::gui
