/*
 * Builds the window that estimates a filter's order: domain and band radio groups, seven input
 * fields and a results box. refresh() shows F3 and F4 only for Bandpass and Bandstop, and the
 * sampling frequency only for Digital, then clears the results. Any typed edit also clears them,
 * so the box never shows numbers for other inputs. calculate() reads the fields into an OrderSpec
 * and validates it. It then either reports the problem and focuses the named field, or writes the
 * estimate lines.
 */
#include "gui/design/reqfilvb.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/common/engineering_number.h"
#include "core/common/number_text.h"
#include "gui/widgets/button_row.h"
#include "gui/widgets/report_box.h"

namespace quarnel::gui {

using namespace core::design;

Reqfilvb::Reqfilvb(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("Reqfilvb");
    setWindowTitle(orderWindowCaption);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(orderWindowHeading, this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    auto* choices = new QHBoxLayout;
    auto* domainBox = new QGroupBox(this);
    auto* domainRow = new QVBoxLayout(domainBox);
    auto* domainGroup = new QButtonGroup(domainBox);
    const char* domains[] = {"Analog", "Digital"};
    for (int i = 0; i < 2; ++i) {
        domain_[i] = new QRadioButton(domains[i], domainBox);
        domain_[i]->setObjectName(domains[i]);
        domainGroup->addButton(domain_[i]);
        domainRow->addWidget(domain_[i]);
        // toggled fires for both the button turned off and the one turned on, so refresh runs
        // twice per change. It only sets visibility and clears the box, so running it twice
        // changes nothing more.
        connect(domain_[i], &QRadioButton::toggled, this, [this] { refresh(); });
    }
    // This fires refresh before results_ exists, which is why refresh returns early while the
    // window is being built.
    domain_[0]->setChecked(true);
    auto* bandBox = new QGroupBox(this);
    auto* bandRow = new QVBoxLayout(bandBox);
    auto* bandGroup = new QButtonGroup(bandBox);
    const char* bands[] = {"Lowpass", "Bandpass", "Bandstop", "Highpass"};
    for (int i = 0; i < 4; ++i) {
        band_[i] = new QRadioButton(bands[i], bandBox);
        band_[i]->setObjectName(bands[i]);
        bandGroup->addButton(band_[i]);
        bandRow->addWidget(band_[i]);
        connect(band_[i], &QRadioButton::toggled, this, [this] { refresh(); });
    }
    band_[0]->setChecked(true);
    choices->addWidget(domainBox);
    choices->addWidget(bandBox);
    choices->addStretch(1);
    layout->addLayout(choices);

    auto* grid = new QGridLayout;
    const char* captions[] = {"Maximum Passband Attenuation In dB",
                              "Minimum Stopband Attenuation In dB",
                              "F1",
                              "F2",
                              "F3",
                              "F4",
                              "Type Sampling Frequency In Hertz"};
    for (int i = 0; i < 7; ++i) {
        labels_[i] = new QLabel(captions[i], this);
        fields_[i] = new QLineEdit(this);
        fields_[i]->setObjectName(QString("Text%1").arg(i + 1));
        grid->addWidget(labels_[i], i, 0);
        grid->addWidget(fields_[i], i, 1);
        // textEdited fires only on typing, not on setText, so activateFrom's filling does not
        // clear the box; its refresh call clears it instead.
        connect(fields_[i], &QLineEdit::textEdited, this, [this] { results_->clear(); });
    }
    layout->addLayout(grid);
    results_ = makeReportBox(this, "Results");
    results_->setMinimumHeight(120);
    layout->addWidget(results_);
    auto* buttons = new QHBoxLayout;
    addButton(this, buttons, "&Calculate", "Calculate", [this] { calculate(); });
    addButton(this, buttons, "&Return To Main Menu", "Return", [this] { close(); });
    layout->addLayout(buttons);
    refresh();
    resize(640, 520);
}

void Reqfilvb::activateFrom(core::Kind kind, const QString& amax, const QString& amin,
                            const QString& fs) {
    fields_[0]->setText(amax);
    fields_[1]->setText(amin);
    fields_[6]->setText(fs);
    // Only the two attenuations and the sampling frequency are filled; the edges keep what was
    // typed. The domain follows the kind, and refresh then fixes which fields show.
    domain_[orderDomainFor(kind) == OrderDomain::Digital ? 1 : 0]->setChecked(true);
    refresh();
}

void Reqfilvb::refresh() {
    if (!results_) return;  // still being built
    // Indexes 1 and 2 are Bandpass and Bandstop, in the order of the bands list above.
    const bool twoEdges = band_[1]->isChecked() || band_[2]->isChecked();
    for (int i : {4, 5}) {
        labels_[i]->setVisible(twoEdges);
        fields_[i]->setVisible(twoEdges);
    }
    const bool digital = domain_[1]->isChecked();
    labels_[6]->setVisible(digital);
    fields_[6]->setVisible(digital);
    results_->clear();
}

OrderSpec Reqfilvb::spec() const {
    OrderSpec s;
    // Each field is parsed as an engineering number, and whatever the parser returns for bad text
    // goes on to validateOrderSpec unchanged.
    const auto value = [this](int i) { return core::engineeringValue(fields_[i]->text().toStdString()); };
    s.amax = value(0);
    s.amin = value(1);
    s.edges = {value(2), value(3), value(4), value(5)};
    s.fs = value(6);
    s.domain = domain_[1]->isChecked() ? OrderDomain::Digital : OrderDomain::Analog;
    // The band is the index of the checked button cast to core::Band, so the bands list must keep
    // the enum's order.
    for (int i = 0; i < 4; ++i)
        if (band_[i]->isChecked()) s.band = static_cast<core::Band>(i);
    return s;
}

bool Reqfilvb::calculate() {
    const OrderSpec s = spec();
    if (const auto message = validateOrderSpec(s)) {
        results_->clear();
        dialogs.showMessage(QString::fromStdString(message->text));
        // message->field indexes fields_ directly, so it must name one of the seven fields, 0 to
        // 6.
        fields_[static_cast<int>(message->field)]->setFocus();
        return false;
    }
    QString text;
    for (const auto& line : orderResultLines(s, estimateOrders(s)))
        text += QString::fromStdString(line) + "\n";
    results_->setPlainText(text);
    fitReportWidth(results_);
    return true;
}

QString Reqfilvb::resultText() const {
    return results_->toPlainText();
}

void Reqfilvb::closeEvent(QCloseEvent* event) {
    // Both closing by the frame and "Return To Main Menu", which calls close(), end here: the
    // window hides and returnToMain is emitted.
    hide();
    event->accept();
    emit returnToMain();
}

}  // namespace quarnel::gui
