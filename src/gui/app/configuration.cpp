/*
 * A unit window of seven radio buttons: three inductance units in one box and four capacitance
 * units in another. It starts from a default UnitConfig, takes the saved choices from the work
 * folder through load(), and reports them as UnitConfig or UnitSettings. Leaving it by "Return" or
 * by the title bar writes the choices back before returned() is emitted.
 */
#include "gui/app/configuration.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace quarnel::gui {

namespace {

// Room the window manager takes in a title bar for its icon and buttons.
constexpr int titleBarButtonsWidth = 160;

}  // namespace

Configuration::Configuration(core::workfiles::WorkFolder folder, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(std::move(folder)) {
    setObjectName("Configuration");
    setWindowTitle("Configuration");
    auto* layout = new QVBoxLayout(this);
    const QStringList captions{"Henries",      "Micro Henries", "Nano Henries", "Farads",
                               "Micro Farads", "Nano Farads",   "Pico Farads"};
    auto* inductors = new QGroupBox("Inductors", this);
    auto* capacitors = new QGroupBox("Capacitors", this);
    auto* inductorLayout = new QVBoxLayout(inductors);
    auto* capacitorLayout = new QVBoxLayout(capacitors);
    for (int i = 0; i < captions.size(); ++i) {
        // The first three captions are inductance units and the rest capacitance units;
        // auto-exclusive radio buttons act per parent widget, so parenting each button to its box
        // allows one checked unit per box.
        QGroupBox* box = i < 3 ? inductors : capacitors;
        auto* button = new QRadioButton(captions[i], box);
        button->setObjectName(QString("unit%1").arg(i));
        (i < 3 ? inductorLayout : capacitorLayout)->addWidget(button);
        // buttons_[i] matches captions[i] and UnitConfig::choices[i]; choices() and load() depend
        // on this shared order.
        buttons_[static_cast<std::size_t>(i)] = button;
    }
    layout->addWidget(inductors);
    layout->addWidget(capacitors);
    layout->addWidget(new QLabel("For Passive Filters", this));
    auto* back = new QPushButton("Return", this);
    back->setObjectName("Return");
    layout->addWidget(back);
    connect(back, &QPushButton::clicked, this, &Configuration::onReturn);

    // Wide enough for the whole caption in the title bar beside its buttons.
    setMinimumWidth(std::max(sizeHint().width(),
                             fontMetrics().horizontalAdvance(windowTitle()) + titleBarButtonsWidth));

    // A default-constructed UnitConfig decides the first checks, so the window shows sensible
    // units before load() has run or when no file exists.
    const core::workfiles::UnitConfig defaults;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setChecked(defaults.choices[i]);
}

// Only true entries are applied, because checking a radio button unchecks its siblings in the same
// box; a false entry therefore never needs setting.
void Configuration::load() {
    if (const auto lines = folder_.readLines(core::workfiles::unitConfigName)) {
        const auto config = core::workfiles::parseUnitConfig(*lines, choices());
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            if (config.choices[i]) buttons_[i]->setChecked(true);
        }
    }
}

// Builds a UnitConfig from the live check state, one entry per button, in button order.
core::workfiles::UnitConfig Configuration::choices() const {
    core::workfiles::UnitConfig config;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        config.choices[i] = buttons_[i]->isChecked();
    return config;
}

// Derived from the buttons as they stand now, not from the saved file.
core::workfiles::UnitSettings Configuration::units() const {
    return core::workfiles::unitSettings(choices());
}

// Writes the file first, so whatever reacts to returned() finds the choices already stored.
void Configuration::onReturn() {
    storeChoices();
    hide();
    emit returned();
}

void Configuration::closeEvent(QCloseEvent* event) {
    // The title bar's close keeps the choices and gives the main window back, like "Return".
    storeChoices();
    event->accept();
    emit returned();
}

// Any exception is caught here and not passed on, so "Return" and closing go ahead even when the
// file cannot be written.
void Configuration::storeChoices() {
    try {
        folder_.writeLines(core::workfiles::unitConfigName,
                           core::workfiles::formatUnitConfig(choices()));
    } catch (const std::exception& e) {
        QMessageBox::warning(this, "Configuration", QString::fromStdString(e.what()));
    }
}

}  // namespace quarnel::gui
