/*
 * Builds the phase splitter window. One of three radio options chooses which quantity is given,
 * and only that quantity's label and field stay visible. spec reads the checked option and the two
 * frequencies, and calculate passes them with the work folder to runPhaseSplitter. On messages it
 * shows each one and focuses a field; otherwise it stores design_, shows the table and reveals the
 * six result buttons. design_ is shared by the table, the network views and the plots, while
 * saving moves the network files found in the work folder.
 */
#include "gui/tools/phase/phasevb.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>

#include "core/common/engineering_number.h"
#include "core/tools/phase/phase_plots.h"
#include "gui/plot/plotform.h"
#include "gui/tools/phase/phasea.h"
#include "gui/tools/phase/phaseval.h"

namespace quarnel::gui {

namespace phase = core::tools::phase;

Phasevb::Phasevb(core::workfiles::WorkFolder folder, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs(this), folder_(std::move(folder)) {
    setObjectName("Phasevb");
    setWindowTitle("90 Degree Phase Splitter");
    auto* layout = new QVBoxLayout(this);
    auto* choice = new QGroupBox(this);
    auto* choiceLayout = new QVBoxLayout(choice);
    const char* options[] = {"Number of Poles In A-Network + B-Network",
                             "Equiripple Error Tolerance In Degrees", "Sideband Rejection In dB"};
    const char* labels[] = {"Number of Poles In A-Network + B-Network (1-30)",
                            "Equiripple Error Tolerance In Degrees (.001-10)",
                            "Sideband Rejection In dB (10 - 100)"};
    auto* form = new QFormLayout;
    // Option i, label i and field i belong together; spec and optionChanged both rely on that
    // index pairing.
    for (int i = 0; i < 3; ++i) {
        options_[i] = new QRadioButton(options[i], choice);
        options_[i]->setObjectName(QString("Option%1").arg(i + 1));
        choiceLayout->addWidget(options_[i]);
        labels_[i] = new QLabel(labels[i], this);
        labels_[i]->setObjectName(QString("Label%1").arg(i + 2));
        values_[i] = new QLineEdit(this);
        values_[i]->setObjectName(QString("Text%1").arg(i + 1));
        form->addRow(labels_[i], values_[i]);
    }
    layout->addWidget(choice);
    f1_ = new QLineEdit(this);
    f1_->setObjectName("Text4");
    f2_ = new QLineEdit(this);
    f2_->setObjectName("Text5");
    form->addRow(new QLabel("Low Frequency End Of Approximation In Hertz", this), f1_);
    form->addRow(new QLabel("High Frequency End Of Approximation In Hertz", this), f2_);
    layout->addLayout(form);

    auto* buttons = new QGridLayout;
    const auto button = [this, buttons](const char* caption, const char* name, int row, int col) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttons->addWidget(b, row, col);
        return b;
    };
    auto* calculate = button("&Calculate", "Command3", 0, 0);
    // The order fixes the indices used below: 0 table, 1 A view, 2 B view, 3 save A, 4 save B, 5
    // plot.
    results_ = {button("Show Component &Values", "Command4", 0, 1),
                button("Show &A-Network Function", "Command6", 1, 0),
                button("Show &B-Network Function", "Command7", 1, 1),
                button("Save A-Network", "Command10", 2, 0),
                button("Save B-Network", "Command11", 2, 1),
                button("&Plot Phases", "Command12", 3, 0)};
    auto* leave = button("&Return To Main Menu", "Command8", 4, 0);
    layout->addLayout(buttons);

    // Created once as children and reused for every calculation.
    table_ = new Phaseval(this);
    network_ = new Phasea(this);
    // showNetwork disables this window, and this re-enables it.
    connect(network_, &Phasea::returned, this, [this] { setEnabled(true); });
    connect(table_, &Phaseval::closed, this, [this] {
        setEnabled(true);
        show();
    });
    // toggled fires for the button being unchecked as well as the one checked, and optionChanged
    // recomputes all three either way.
    for (auto* o : options_) connect(o, &QRadioButton::toggled, this, &Phasevb::optionChanged);
    // Only the first value field and the two frequencies hide the results when edited.
    for (auto* box : {values_[0], f1_, f2_})
        connect(box, &QLineEdit::textChanged, this, [this] { setResultsVisible(false); });
    connect(calculate, &QPushButton::clicked, this, &Phasevb::calculate);
    connect(results_[0], &QPushButton::clicked, this, [this] { table_->show(); });
    connect(results_[1], &QPushButton::clicked, this, [this] { showNetwork(true); });
    connect(results_[2], &QPushButton::clicked, this, [this] { showNetwork(false); });
    connect(results_[5], &QPushButton::clicked, this, &Phasevb::showPlots);
    for (bool a : {true, false}) {
        // a picks index 3 for the A-network and 4 for the B-network, and is captured by value.
        connect(results_[a ? 3 : 4], &QPushButton::clicked, this, [this, a] {
            const QString path = dialogs.askSavePath(
                QString::fromStdString(folder_.filesDir().string()), "Transfer Files (*.tfl)");
            if (!path.isEmpty()) saveNetwork(a, path);
        });
    }
    connect(leave, &QPushButton::clicked, this, [this] {
        hide();
        emit returnToMain();
    });
    // Checked after the connections are made, so optionChanged runs now and hides the other two
    // fields.
    options_[0]->setChecked(true);
    setResultsVisible(false);
}

phase::PhaseSpec Phasevb::spec() const {
    phase::PhaseSpec s;
    for (int i = 0; i < 3; ++i) {
        if (!options_[i]->isChecked()) continue;
        // The enum's values count from 1, so the first option maps to 1.
        s.given = static_cast<phase::PhaseGiven>(i + 1);
        s.value = core::engineeringValue(values_[i]->text().toStdString());
    }
    s.f1 = core::engineeringValue(f1_->text().toStdString());
    s.f2 = core::engineeringValue(f2_->text().toStdString());
    return s;
}

void Phasevb::calculate() {
    try {
        auto d = phase::runPhaseSplitter(folder_, spec());
        if (!d.messages.empty()) {
            for (const auto& m : d.messages)
                dialogs.showMessage(windowTitle(), QString::fromStdString(m.text));
            // Focus goes to the field of the last message: F1 and F2 name their boxes, and any
            // other field's value indexes values_.
            const auto field = d.messages.back().field;
            QLineEdit* box = field == phase::PhaseField::F1   ? f1_
                             : field == phase::PhaseField::F2 ? f2_
                                                              : values_[static_cast<int>(field)];
            box->setFocus();
            return;
        }
        // design_ is replaced only on success; a refusal or exception keeps the previous design.
        design_ = std::move(d);
    } catch (const std::exception& e) {
        dialogs.showMessage(windowTitle(), QString::fromStdString(e.what()));
        return;
    }
    table_->setTable(QString::fromStdString(phase::phaseTable(design_)));
    table_->show();
    setResultsVisible(true);
    // Plot windows already open are redrawn with the new design; both plots are created together,
    // so testing one suffices.
    if (phasesPlot_ && (phasesPlot_->isVisible() || differencePlot_->isVisible())) drawPlots();
}

void Phasevb::showPlots() {
    if (!phasesPlot_) {
        // Created together on the first request, with the second window offset by 40 by 40 pixels.
        phasesPlot_ = new Plotform(folder_, this);
        differencePlot_ = new Plotform(folder_, this);
        differencePlot_->move(phasesPlot_->pos() + QPoint(40, 40));
    }
    drawPlots();
    for (auto* plot : {phasesPlot_, differencePlot_}) {
        plot->show();
        plot->raise();
    }
}

// The plot windows draw a copy of the design, so that they keep showing it while the boxes
// are being edited.
void Phasevb::drawPlots() {
    const auto request = [this](Plotform* plot, phase::PhasePlot kind) {
        // The requester is keyed by this window's object name and captures the plot kind with the
        // design.
        plot->setRequester(objectName(), [design = design_, kind](core::plot::CanvasSize size) {
            return phase::phasePlot(design, kind, size);
        });
    };
    request(phasesPlot_, phase::PhasePlot::Phases);
    request(differencePlot_, phase::PhasePlot::Difference);
}

void Phasevb::showNetwork(bool a) {
    network_->setText(QString::fromStdString(
        phase::networkText(a ? design_.networkA : design_.networkB, a ? "A-NETWORK" : "B-NETWORK",
                           design_.f)));
    // Makes this window wait for the network view, while network_ itself is enabled explicitly so
    // it still responds.
    setEnabled(false);
    network_->setEnabled(true);
    network_->show();
}

bool Phasevb::saveNetwork(bool a, const QString& path) {
    namespace fs = std::filesystem;
    // Names of the network files in the work folder: default1.net for A and default2.net for B.
    const auto from = folder_.resolve(a ? "default1.net" : "default2.net");
    const fs::path to = path.toStdString();
    std::error_code ec;
    // A missing or empty source, or a target that already exists, refuses the save, so nothing is
    // overwritten.
    if (!fs::exists(from) || fs::file_size(from, ec) == 0 || fs::exists(to)) return false;
    // A rename moves the file, so a second save of the same network has no source until that file
    // is written again.
    fs::rename(from, to, ec);
    return !ec;
}

void Phasevb::optionChanged() {
    for (int i = 0; i < 3; ++i) {
        // Only the chosen option's label and field are shown.
        labels_[i]->setVisible(options_[i]->isChecked());
        values_[i]->setVisible(options_[i]->isChecked());
    }
}

void Phasevb::setResultsVisible(bool visible) {
    for (auto* b : results_) b->setVisible(visible);
}

void Phasevb::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closing by the title bar emits returnToMain, as "Return To Main Menu" does.
    emit returnToMain();
}

}  // namespace quarnel::gui
