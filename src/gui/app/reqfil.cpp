/*
 * The program's main window, where filter requirements are chosen with radio groups, two check
 * boxes and the numbered fields. Every selection or edit goes to model_, and refresh() redraws all
 * widgets from the model. The constructor creates each child window once and connects its return
 * to showing this window again. "&Continue" asks the core for a plan of steps. continueDesign()
 * runs the steps that show no window into one file set and commits it. walk() then runs the steps
 * one at a time until one opens a window. That window's continued or finished signal records its
 * result in run_ and calls walk() again. designUnsaved_ is set when a design starts and cleared
 * when parameters or the design are saved; requestQuit() asks before ending while it is set.
 */
#include "gui/app/reqfil.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/app/continue_design.h"
#include "core/app/parameter_file.h"
#include "core/tools/rf/coil_inductance.h"
#include "core/tools/rf/line_impedance.h"
#include "gui/analysis/bode.h"
#include "gui/analysis/levyvb1.h"
#include "core/app/sine_window.h"
#include "gui/tools/pll/pll.h"
#include "gui/analysis/pzvc.h"
#include "gui/app/configuration.h"
#include "gui/app/editwin.h"
#include "gui/design/pzvb.h"
#include "gui/design/reqfilvb.h"
#include "gui/fir/dspsynth.h"
#include "gui/fir/firwinvb.h"
#include "gui/fir/windowvb.h"
#include "gui/plot/plotform.h"
#include "gui/symbolic/symb.h"
#include "gui/tools/rf/calculator_window.h"
#include "gui/tools/rf/lcmatch.h"
#include "gui/tools/rf/rpad.h"
#include "gui/synthesis/active/synthesis_window.h"
#include "gui/synthesis/image/imagep1.h"
#include "gui/tools/phase/phasevb.h"
#include "core/app/elliptic_window.h"
#include "gui/synthesis/passive/passive_form.h"
#include "gui/synthesis/passive/amstutz_form.h"
#include "gui/synthesis/passive/ladder_window.h"
#include "gui/synthesis/passive/twindow.h"
#include "gui/synthesis/stdform1.h"
#include "gui/tools/math/frm_calculator.h"
#include "gui/tools/math/rooter.h"
#include "gui/tools/math/tcheb.h"
#include "gui/synthesis/switched_capacitor/sw14.h"
#include "gui/widgets/report_box.h"

namespace quarnel::gui {

using core::Band;
using core::Family;
using core::FirMethod;
using core::FirWindow;
using core::Kind;
using core::Topology;
using core::app::DesignPath;

namespace {

// The title of this window and of every message box it raises.
const char* const windowCaption = "Quarnel 2.1";
const char* const unsavedQuestion = "The current design has not been saved. Quit anyway?";

// The band template drawn beside the equiripple band edges: gain against frequency with
// the edges F1..F4 marked.
QPixmap bandTemplatePicture(Band band) {
    // A 160 by 90 picture with axes at x = 10 and y = 80. Because y grows downward, high = 20
    // draws the passband above the stopband at low = 70.
    QPixmap pixmap(160, 90);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawLine(10, 80, 155, 80);
    p.drawLine(10, 80, 10, 5);
    const int high = 20, low = 70;
    QPolygon curve;
    QStringList edges;
    switch (band) {
        case Band::Lowpass:
        case Band::Approximation:  // never chosen in this window
            curve << QPoint(10, high) << QPoint(60, high) << QPoint(90, low) << QPoint(150, low);
            edges << "F1"
                  << "F2";
            break;
        case Band::Highpass:
            curve << QPoint(10, low) << QPoint(60, low) << QPoint(90, high) << QPoint(150, high);
            edges << "F1"
                  << "F2";
            break;
        case Band::Bandpass:
            curve << QPoint(10, low) << QPoint(35, low) << QPoint(60, high) << QPoint(100, high)
                  << QPoint(125, low) << QPoint(150, low);
            edges << "F1"
                  << "F2"
                  << "F3"
                  << "F4";
            break;
        case Band::Bandstop:
            curve << QPoint(10, high) << QPoint(35, high) << QPoint(60, low) << QPoint(100, low)
                  << QPoint(125, high) << QPoint(150, high);
            edges << "F1"
                  << "F2"
                  << "F3"
                  << "F4";
            break;
    }
    p.setPen(QPen(Qt::blue, 2));
    p.drawPolyline(curve);
    p.setPen(Qt::black);
    for (int i = 0; i < edges.size(); ++i) {
        // Edge i is labelled under curve vertex i + 1. For a lowpass that puts F1 at x = 60 and F2
        // at x = 90, the ends of the slope; for a bandpass F1..F4 fall at 35, 60, 100 and 125. The
        // text baseline at y = 89 lies below the axis at 80.
        const int x = curve[i + 1].x();
        p.drawText(x - 8, 89, edges[i]);
    }
    return pixmap;
}

}  // namespace

Reqfil::Reqfil(core::workfiles::WorkFolder folder, QWidget* parent)
    : QMainWindow(parent), folder_(std::move(folder)) {
    setObjectName("Reqfil");
    setWindowTitle(windowCaption);
    showMessage = [this](const QString& title, const QString& text) {
        // In front of the window the user is working in; this one may be hidden.
        QWidget* active = QApplication::activeWindow();
        QMessageBox::information(active ? active : this, title, text);
    };
    // No is the default button, so pressing Enter keeps the program running.
    askQuestion = [this](const QString& title, const QString& text) {
        return QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    // Ends the event loop; replaceable like the two dialogs above.
    endProgram = [] { QCoreApplication::quit(); };
    buildUi();
    // Each child window is made once here, parented to this window, and reused for the whole run.
    configuration_ = new Configuration(folder_, this);
    editwin_ = new Editwin(folder_, this);
    symb_ = new Symb(folder_, this);
    connect(symb_, &Symb::returnToMain, this, &QWidget::show);
    stdform1_ = new Stdform1(folder_, this);
    connect(stdform1_, &Stdform1::returnToMain, this, &QWidget::show);
    imagep1_ = new Imagep1(folder_, this);
    connect(imagep1_, &Imagep1::returnToMain, this, &QWidget::show);
    phasevb_ = new Phasevb(folder_, this);
    connect(phasevb_, &Phasevb::returnToMain, this, &QWidget::show);
    // The single plot window must exist before pzvc_, pzvb_, tcheb_, bode_, levyvb1_ and pll_,
    // which receive it.
    plotform_ = new Plotform(folder_, this);
    pzvc_ = new Pzvc(folder_, plotform_, this);
    windowvb_ = new Windowvb(folder_, this);
    connect(windowvb_, &Windowvb::returnToMain, this, &QWidget::show);
    // walk() resumes at nextStep_, already past the FirEquiripple step that opened this window, so
    // the plan goes on with the step after it.
    connect(windowvb_, &Windowvb::continued, this, [this] {
        run_.equiripple = windowvb_->result();
        walk();
    });
    firwinvb_ = new Firwinvb(folder_, this);
    connect(firwinvb_, &Firwinvb::returnToMain, this, &QWidget::show);
    connect(firwinvb_, &Firwinvb::continued, this, [this] {
        run_.windowDesign = firwinvb_->result();
        walk();
    });
    // Leaving the analysis for this window leaves the design report hidden as well.
    connect(pzvc_, &Pzvc::returnToMain, windowvb_, &QWidget::hide);
    connect(pzvc_, &Pzvc::returnToMain, firwinvb_, &QWidget::hide);
    connect(pzvc_, &Pzvc::returnToMain, this, &QWidget::show);
    // Quitting from the analysis goes through requestQuit(), so the unsaved-design question still
    // applies.
    pzvc_->quit = [this] { requestQuit(); };
    pzvb_ = new Pzvb(folder_, plotform_, this);
    connect(pzvb_, &Pzvb::returnToMain, this, &QWidget::show);
    // Saving the design from the results window clears the flag that requestQuit() checks.
    connect(pzvb_, &Pzvb::designSaved, this, [this] { designUnsaved_ = false; });
    pzvb_->quit = [this] { requestQuit(); };
    rooter_ = new Rooter(folder_, this);
    connect(rooter_, &Rooter::returnToMain, this, &QWidget::show);
    rooter_->quit = [this] { requestQuit(); };
    // tcheb_ uses rooter_, so rooter_ has to be made first.
    tcheb_ = new Tcheb(plotform_, rooter_, this);
    connect(tcheb_, &Tcheb::returnToMain, this, &QWidget::show);
    calculator_ = new FrmCalculator(this);
    reqfilvb_ = new Reqfilvb(this);
    connect(reqfilvb_, &Reqfilvb::returnToMain, this, &QWidget::show);
    bode_ = new Bode(folder_, plotform_, this);
    connect(bode_, &Bode::returnToMain, this, &QWidget::show);
    levyvb1_ = new Levyvb1(folder_, plotform_, this);
    connect(levyvb1_, &Levyvb1::returnToMain, this, &QWidget::show);
    // The sine-wave synthesis fills this window, which stays in view, disabled, meanwhile.
    dspsynth_ = new Dspsynth(this);
    // The sine parameters replace the model's values, and refresh() shows them in the fields.
    dspsynth_->load = [this](const core::fir::SineParameters& parameters) {
        core::app::loadSineParameters(model_, parameters);
        refresh();
    };
    // Re-enables this window, which the "DSP Sine Wave Synthesis" entry disabled while the
    // synthesis was open.
    connect(dspsynth_, &Dspsynth::returnToMain, this, [this] {
        setEnabled(true);
        show();
        raise();
    });
    pll_ = new Pll(folder_, plotform_, this);
    connect(pll_, &Pll::returnToMain, this, &QWidget::show);
    // The units are read again from the configuration window's buttons. Only ladder windows made
    // after this point see them, since openPassive() and openElliptic() create new windows.
    connect(configuration_, &Configuration::returned, this, [this] {
        units_ = configuration_->units();
        setEnabled(true);
    });
    // Must follow the window creation above: opens() and opensCalculator() capture window pointers
    // when the menus are built.
    buildMenus();
    refresh();
}

void Reqfil::buildUi() {
    auto* central = new QWidget(this);
    auto* outer = new QHBoxLayout(central);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    outer->addLayout(left);
    outer->addLayout(right, 1);

    // Each button's id is its index in captions, so idClicked gives that index, which the
    // connections below cast into the matching enum. The QButtonGroup makes the buttons exclusive
    // within the group. The box is returned for showing and hiding, and the group for its signals.
    const auto radioGroup = [this](const QString& title, const QString& name,
                                   const QStringList& captions, auto& buttons, QLayout* into) {
        auto* box = new QGroupBox(title, this);
        box->setObjectName(name);
        auto* layout = new QVBoxLayout(box);
        auto* group = new QButtonGroup(box);
        for (int i = 0; i < captions.size(); ++i) {
            auto* button = new QRadioButton(captions[i], box);
            button->setObjectName(name + QString::number(i));
            group->addButton(button, i);
            layout->addWidget(button);
            buttons[static_cast<std::size_t>(i)] = button;
        }
        into->addWidget(box);
        return std::pair{box, group};
    };

    auto [kindBox, kindGroup] = radioGroup(
        "Filter Type", "kind", {"Active", "Passive", "Digital", "Switched Capacitor"}, kind_, left);
    // The member keeps the box, which refresh() shows or hides; the group is used only for the
    // connection below.
    kindGroup_ = kindBox;
    auto [familyBox, familyGroup] = radioGroup(
        "Response", "family", {"Butterworth", "Tchebyscheff", "Inverse Tchebyscheff", "Elliptic"},
        family_, left);
    familyGroup_ = familyBox;
    auto [bandBox, bandGroup] =
        radioGroup("Band", "band", {"Lowpass", "Bandpass", "Bandstop", "Highpass"}, band_, left);
    bandGroup_ = bandBox;
    auto [topologyBox, topologyGroup] =
        radioGroup("Synthesis", "topology",
                   {"Skip Synthesis", "Multiple Feedback ", "State-Variable ", "VCVS ",
                    "High-Q Op-Amp ", "Single Op-Amp"},
                   topology_, left);
    topologyGroup_ = topologyBox;
    auto [firstBox, firstGroup] =
        radioGroup("Ladder", "firstComponent",
                   {"First Component Parallel", "First Component Series"}, firstComponent_, left);
    firstComponentGroup_ = firstBox;
    auto [firBox, firGroup] =
        radioGroup("Digital Method", "firMethod", {"IIR Bilinear", "FIR Equiripple", "FIR Window"},
                   firMethod_, left);
    firMethodGroup_ = firBox;
    auto [windowBox, windowGroup] =
        radioGroup("Window", "window",
                   {"Rectangular Window", "Triangular Window", "Hamming Window", "Hanning Window",
                    "Generalized Hamming", "Kaiser Window"},
                   window_, left);
    windowGroup_ = windowBox;
    hilbert_ = new QCheckBox("FIR Hilbert Transform", this);
    hilbert_->setObjectName("hilbert");
    left->addWidget(hilbert_);
    swap_ = new QCheckBox("Show/Swap Poles-Zeros Before Synthesis", this);
    swap_->setObjectName("swap");
    // Starts hidden; refresh() decides its visibility from the model.
    swap_->setVisible(false);
    left->addWidget(swap_);
    left->addStretch(1);

    // The eleven fields with their labels.
    auto* grid = new QGridLayout;
    // The object names Text1, Text2, ... are one-based, while the model index i is zero-based.
    for (int i = 0; i < core::app::fieldCount; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString("Label%1").arg(i + 1));
        auto* field = new QLineEdit(this);
        field->setObjectName(QString("Text%1").arg(i + 1));
        label->setBuddy(field);
        grid->addWidget(label, i, 0);
        grid->addWidget(field, i, 1);
        labels_[static_cast<std::size_t>(i)] = label;
        fields_[static_cast<std::size_t>(i)] = field;
        // textEdited fires only when the user types, not on setText(), so the field updates in
        // refresh() do not call back into the model.
        connect(field, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            model_.editText(i, text.toStdString());
            refresh();
        });
    }
    right->addLayout(grid);
    bandTemplate_ = new QLabel(this);
    bandTemplate_->setObjectName("bandTemplate");
    right->addWidget(bandTemplate_, 0, Qt::AlignRight);
    right->addStretch(1);

    // Buttons.
    auto* buttons = new QHBoxLayout;
    const auto addButton = [&](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    auto* continueButton = addButton("&Continue", "Continue");
    recommend_ = addButton("&Recommend", "Recommend");
    recommend_->setToolTip("Recommend A Filter Order");
    // The same window opens from "Calculate Filter Order" in the Analysis menu.
    connect(recommend_, &QPushButton::clicked, this, &Reqfil::openOrderEstimation);
    auto* clearButton = addButton("C&lear", "Clear");
    auto* calculator = addButton("&Calculator", "Calculator");
    auto* openButton = addButton("&Open", "Open");
    auto* saveButton = addButton("&Save", "Save");
    saveButton->setToolTip("Save  Filter Parameters From This Page.");
    auto* quitButton = addButton("&Quit ", "Quit");
    right->addLayout(buttons);
    setCentralWidget(central);

    // Selections: one model operation each.
    connect(kindGroup, &QButtonGroup::idClicked, this, [this](int id) {
        model_.selectKind(static_cast<Kind>(id));
        refresh();
    });
    connect(familyGroup, &QButtonGroup::idClicked, this, [this](int id) {
        model_.selectFamily(static_cast<Family>(id));
        refresh();
    });
    connect(bandGroup, &QButtonGroup::idClicked, this, [this](int id) {
        model_.selectBand(static_cast<Band>(id));
        refresh();
    });
    connect(topologyGroup, &QButtonGroup::idClicked, this, [this](int id) {
        model_.selectTopology(static_cast<Topology>(id));
        refresh();
    });
    connect(firstGroup, &QButtonGroup::idClicked, this, [this](int id) {
        // id 0 is "First Component Parallel" and id 1 is "First Component Series".
        model_.selectFirstComponentSeries(id == 1);
        refresh();
    });
    connect(firGroup, &QButtonGroup::idClicked, this, [this](int id) {
        model_.selectFirMethod(static_cast<FirMethod>(id));
        refresh();
    });
    connect(windowGroup, &QButtonGroup::idClicked, this, [this](int id) {
        // Window codes start at 1 while ids start at 0: "Hamming Window", id 2, becomes code 3,
        // matching the `== i + 1` test in refresh().
        model_.selectWindow(static_cast<FirWindow>(id + 1));
        refresh();
    });
    connect(hilbert_, &QCheckBox::clicked, this, [this](bool on) {
        model_.setHilbert(on);
        refresh();
    });
    connect(continueButton, &QPushButton::clicked, this, [this] { continueDesign(); });
    connect(clearButton, &QPushButton::clicked, this, [this] {
        model_.clear();
        refresh();
    });
    connect(openButton, &QPushButton::clicked, this, &Reqfil::onOpen);
    connect(saveButton, &QPushButton::clicked, this, &Reqfil::onSave);
    connect(quitButton, &QPushButton::clicked, this, [this] { requestQuit(); });
    connect(calculator, &QPushButton::clicked, this, [this] { calculator_->open(); });
}

// Hands the kind and the texts of the fourth to sixth fields to the order estimation, then hides
// this window; the estimator's returnToMain shows it again.
void Reqfil::openOrderEstimation() {
    reqfilvb_->activateFrom(model_.kind(), fields_[3]->text(), fields_[4]->text(),
                            fields_[5]->text());
    reqfilvb_->show();
    reqfilvb_->raise();
    hide();
}

void Reqfil::buildMenus() {
    auto* file = menuBar()->addMenu("File");
    connect(file->addAction("Open"), &QAction::triggered, this, &Reqfil::onOpen);
    connect(file->addAction("Save"), &QAction::triggered, this, &Reqfil::onSave);
    // Disabling this window also disables its children, so the configuration window is enabled
    // explicitly; Qt allows this for a child that is a window. The configuration's returned()
    // enables this window again.
    connect(file->addAction("Config"), &QAction::triggered, this, [this] {
        setEnabled(false);
        configuration_->setEnabled(true);
        // Loading before show() makes the buttons show the saved choices.
        configuration_->load();
        configuration_->show();
        configuration_->raise();
    });
    connect(file->addAction("Edit ASCII File"), &QAction::triggered, this, [this] {
        editwin_->show();
        editwin_->raise();
    });
    connect(file->addAction("Exit"), &QAction::triggered, this, [this] { requestQuit(); });

    // Tools whose windows are not built yet are listed, visibly disabled.
    const auto pending = [this](const QString& menuTitle, const QStringList& entries) {
        auto* menu = menuBar()->addMenu(menuTitle);
        for (const auto& entry : entries) {
            auto* action = menu->addAction(entry);
            action->setEnabled(false);
            action->setToolTip("Not available yet");
        }
        return menu;
    };
    // This window stays hidden until the opened window emits returnToMain, where that signal is
    // connected.
    const auto openHiding = [this](QWidget* window) {
        window->show();
        window->raise();
        hide();
    };
    // An entry whose window exists: it opens the window and hides this one while it is open.
    const auto opens = [this, openHiding](QAction* action, QWidget* window) {
        action->setEnabled(true);
        action->setToolTip({});
        connect(action, &QAction::triggered, this,
                [openHiding, window] { openHiding(window); });
    };
    auto* analysis = menuBar()->addMenu("Analysis");
    connect(analysis->addAction("Bode Plot"), &QAction::triggered, this,
            [this, openHiding] { openHiding(bode_); });
    connect(analysis->addAction("Calculate Filter Order"), &QAction::triggered, this,
            &Reqfil::openOrderEstimation);
    connect(analysis->addAction("Inverse Laplace Transform"), &QAction::triggered, this,
            [this, openHiding] { openHiding(levyvb1_); });
    auto* specialty =
        pending("Specialty Filters", {"90 Degree Phase Splitter", "Image Parameter Filters"});
    // Entries are matched by caption text; a caption that differs from the list above leaves its
    // entry disabled.
    for (auto* action : specialty->actions()) {
        if (action->text() == "90 Degree Phase Splitter") opens(action, phasevb_);
        if (action->text() == "Image Parameter Filters") opens(action, imagep1_);
    }
    auto* coils = pending("Coils", {"Calculate Air Core Inductance", "Toroidal Inductance Calculator",
                      "Air Core Flat Spiral Inductance", "RF Directional Coupler Design"});
    auto* utilities =
        pending("Utilities",
                {"Standard Component Values", "Resistor Pad", "LC Match", "S Parameter Conversion",
                 "Polynomial Root Finder", "Simultaneous Equation Solver",
                 "Tchebyscheff Polynomial Generator", "DSP Sine Wave Synthesis",
                 "Symbolic Generator For  Pspice (*.CIR) Circuits"});
    // Entries whose windows exist: each hides this window while it is open, but for the
    // sine-wave synthesis, which fills this window in view.
    for (auto* action : utilities->actions()) {
        if (action->text() == "DSP Sine Wave Synthesis") {
            action->setEnabled(true);
            action->setToolTip({});
            connect(action, &QAction::triggered, this, [this] {
                setEnabled(false);
                dspsynth_->setEnabled(true);
                dspsynth_->show();
                dspsynth_->raise();
            });
            continue;
        }
        QWidget* window = nullptr;
        // The caption, with its double space, must match the list entry exactly.
        if (action->text() == "Symbolic Generator For  Pspice (*.CIR) Circuits") window = symb_;
        if (action->text() == "Standard Component Values") window = stdform1_;
        if (action->text() == "Polynomial Root Finder") window = rooter_;
        if (action->text() == "Tchebyscheff Polynomial Generator") window = tcheb_;
        if (window) opens(action, window);
    }
    auto* loop = menuBar()->addMenu("Phase Locked Loop");
    // The PLL window reads its data before it is shown.
    connect(loop->addAction("Phase Locked Loop"), &QAction::triggered, this, [this, openHiding] {
        pll_->load();
        openHiding(pll_);
    });
    auto* microstrip = pending("Microstrip", {"Microstrip Impedance Calculator", "Stripline Impedance Calculator",
                           "Broadside Coupled Stripline Impedance Calculator",
                           "Asymmetric Stripline Impedance Calculator",
                           "Differential Microstrip Impedance Calculator",
                           "Differential Stripline Impedance Calculator"});
    // The RF calculators: each menu entry, in order, opens its window, which hides this one
    // and shows it again on return.
    const auto opensCalculator = [this, opens](QMenu* menu, int entry, auto* window) {
        using Window = std::remove_pointer_t<decltype(window)>;
        opens(menu->actions().at(entry), window);
        connect(window, &Window::returnToMain, this, &QWidget::show);
    };
    for (int i = 0; i < 6; ++i)
        opensCalculator(microstrip, i, new CalculatorWindow(core::tools::rf::lineForms()[i], this));
    for (int i = 0; i < 3; ++i)
        opensCalculator(coils, i, new CalculatorWindow(core::tools::rf::coilForms()[i], this));
    opensCalculator(utilities, 1, new Rpad(this));
    opensCalculator(utilities, 2, new Lcmatch(this));
    // Every Knowledge Base entry stays disabled.
    pending("Knowledge Base", {"Features",
                               "Frequency Scaling",
                               "Impedance Scaling",
                               "Duality and Reciprocity",
                               "Quality Factor",
                               "Filter Comparison Guide",
                               "Band Pass Transforms",
                               "Image Parameter Design Equations",
                               "Laplace Transform Table",
                               "FIR Window Design Equations",
                               "Windows",
                               "Using the Hilbert Transformer",
                               "Introduction to Remez Exchange Algorithm",
                               "Bilinear Transform",
                               "Newton Raphson Root Finder",
                               "Introduction to Switched Capacitors",
                               "Input Impedance Formulation",
                               "S Parameter Conversion Chart",
                               "Common ABCD Parameters",
                               "The Diplex Filter"});
}

void Reqfil::refresh() {
    // A nested call, made while widgets are being set, returns at once.
    if (refreshing_) return;
    refreshing_ = true;
    const auto v = model_.visibility();
    // Signals are blocked so that setting a check from the model emits nothing.
    const auto check = [](QRadioButton* button, bool on) {
        QSignalBlocker block(button);
        button->setChecked(on);
    };
    // The three four-way groups are set in one pass; a button is checked where its index equals
    // the model's code.
    for (int i = 0; i < 4; ++i) {
        check(kind_[i], core::toCode(model_.kind()) == i);
        check(family_[i], core::toCode(model_.family()) == i);
        check(band_[i], core::toCode(model_.band()) == i);
    }
    for (int i = 0; i < 3; ++i)
        check(firMethod_[i], core::toCode(model_.firMethod()) == i);
    for (int i = 0; i < 6; ++i) {
        check(window_[i], core::toCode(model_.firWindow()) == i + 1);
        check(topology_[i], core::toCode(model_.topology()) == i);
    }
    check(firstComponent_[0], !model_.firstComponentSeries());
    check(firstComponent_[1], model_.firstComponentSeries());
    {
        QSignalBlocker block(hilbert_);
        hilbert_->setChecked(model_.hilbert());
    }

    topologyGroup_->setVisible(v.topologyGroup);
    firstComponentGroup_->setVisible(v.firstComponentGroup);
    firMethodGroup_->setVisible(v.digitalMethodGroup);
    familyGroup_->setVisible(v.familyGroup);
    bandGroup_->setVisible(v.bandGroup);
    windowGroup_->setVisible(v.windowGroup);
    hilbert_->setVisible(v.hilbertBox);
    swap_->setVisible(v.swapBox);
    family_[2]->setVisible(v.inverseTchebyscheffChoice);
    topology_[5]->setVisible(v.singleOpAmpChoice);
    recommend_->setVisible(v.recommend);
    bandTemplate_->setVisible(v.bandTemplate);
    // The picture is redrawn on every refresh, but only while the template is visible.
    if (v.bandTemplate) bandTemplate_->setPixmap(bandTemplatePicture(model_.band()));

    for (std::size_t i = 0; i < fields_.size(); ++i) {
        labels_[i]->setText(QString::fromStdString(v.fields[i].label));
        labels_[i]->setVisible(v.fields[i].visible);
        fields_[i]->setVisible(v.fields[i].visible);
        const auto text = QString::fromStdString(model_.text(static_cast<int>(i)));
        // setText() moves the cursor to the end, so it is called only when the text differs;
        // otherwise the field being typed in would lose its cursor position.
        if (fields_[i]->text() != text) fields_[i]->setText(text);
    }
    refreshing_ = false;
}

// If the work folder cannot be made, units_ and the model keep their defaults.
// applySingleOpAmpRule() and refresh() run in either case.
void Reqfil::startUp() {
    std::string problem;
    if (folder_.ensureExists(&problem)) {
        units_ = core::workfiles::unitSettings(core::workfiles::loadOrCreateUnitConfig(folder_));
        if (const auto lines = folder_.readLines(core::app::storedParameterName)) {
            core::app::applyParameterFile(model_, *lines);
        }
    }
    model_.applySingleOpAmpRule();
    refresh();
}

// An unreadable file leaves the model unchanged and returns false.
bool Reqfil::openParameters(const QString& path) {
    const auto lines = core::workfiles::readLinesAt(path.toStdString());
    if (!lines) {
        showMessage(windowCaption, "Cannot read " + path);
        return false;
    }
    core::app::applyParameterFile(model_, *lines);
    refresh();
    return true;
}

// The flag is cleared only after the write succeeded; a throw reaches the catch below with the
// flag unchanged.
bool Reqfil::saveParameters(const QString& path) {
    try {
        core::workfiles::writeLinesAt(path.toStdString(), core::app::formatParameterFile(model_));
        // The parameters make the design again, so the design counts as kept.
        designUnsaved_ = false;
        // A save is reported in the status bar rather than a message box.
        statusBar()->showMessage(savedMessage({path}));
        return true;
    } catch (const std::exception& e) {
        showMessage(windowCaption, QString::fromStdString(e.what()));
        return false;
    }
}

void Reqfil::onOpen() {
    const QString path = QFileDialog::getOpenFileName(
        this, "Open", QString::fromStdString(folder_.filesDir().string()),
        "Parameter Files (*.par)");
    if (!path.isEmpty()) openParameters(path);
}

void Reqfil::onSave() {
    QString selected = "Parameter Files (*.par)";
    QString path = QFileDialog::getSaveFileName(
        this, "Save", QString::fromStdString(folder_.filesDir().string()),
        "all files (*.*);;Parameter Files (*.par)", &selected);
    if (path.isEmpty()) return;
    // With the parameter filter chosen, a path with no dot anywhere, such as one ending in
    // "lowpass", gets ".par" appended; "lowpass.txt" is kept as it is.
    if (selected.startsWith("Parameter") && !path.contains('.')) path += ".par";
    saveParameters(path);
}

bool Reqfil::continueDesign() {
    // "&Continue" and the steps after it that show no window write their files as one set,
    // committed before the first window of the design shows. Each window then writes the files
    // of its own step: what a window shows always stands in the folder.
    core::workfiles::FileSet files(folder_.root());
    // pressContinue() and the unseen steps write through `collecting`, so their files wait in
    // `files` until commit() below writes them.
    const auto collecting = folder_.collectingInto(files);
    core::app::ContinueResult result;
    try {
        // A throw here leaves the set uncommitted, so nothing is written.
        result = core::app::pressContinue(model_, collecting);
    } catch (const std::exception& e) {
        showMessage(windowCaption, QString::fromStdString(e.what()));
        return false;
    }
    // Each message is shown in turn and focuses its field; with several messages, the focus ends
    // on the last one's field.
    for (const auto& message : result.messages) {
        showMessage(windowCaption, QString::fromStdString(message.message));
        fields_[static_cast<std::size_t>(message.field)]->setFocus(Qt::OtherFocusReason);
    }
    // Runs before the early return, so the widgets show the model after pressContinue() whether or
    // not the input was accepted.
    refresh();
    if (!result.messages.empty()) return false;
    designUnsaved_ = true;
    emit dispatched(result.path);
    hide();
    // A fresh DesignRun, so no result of an earlier design carries over; the plan restarts at step
    // 0.
    run_ = core::app::DesignRun{};
    run_.start = std::move(result);
    nextStep_ = 0;
    bool goesOn = false;
    try {
        goesOn = runUnseenSteps(collecting);
        // Also reached when an approximation failed; the set is then committed with the files of
        // the steps before it.
        files.commit();
    } catch (const std::exception& e) {
        // A file that cannot be written: nothing of this design was written, the folder keeps
        // the previous design whole.
        showMessage(windowCaption, QString::fromStdString(e.what()));
        show();
        return false;
    }
    // A true result means every unseen step succeeded; walk() then opens the first window of the
    // plan.
    if (goesOn) walk();
    return true;
}

// Runs only the leading run of Approximation and SilentLadder steps and stops at the first step of
// another kind. nextStep_ moves past each step before it runs, so a failed step is not tried again
// by walk().
bool Reqfil::runUnseenSteps(const core::workfiles::WorkFolder& folder) {
    using core::app::StepKind;
    const auto& steps = run_.start.plan.steps;
    while (nextStep_ < steps.size() && (steps[nextStep_].kind == StepKind::Approximation ||
                                        steps[nextStep_].kind == StepKind::SilentLadder)) {
        if (!runUnseenStep(steps[nextStep_++], folder)) return false;
    }
    return true;
}

bool Reqfil::runUnseenStep(const core::app::DesignStep& step,
                           const core::workfiles::WorkFolder& folder) {
    if (step.kind == core::app::StepKind::SilentLadder) {
        // The silent ladder uses the unit settings current at this moment.
        run_.silentLadder(folder, units_);
        return true;
    }
    // The approximation: a design that cannot be computed brings this window back.
    const auto failure = run_.approximate(folder);
    // An empty optional means the approximation succeeded.
    if (!failure) return true;
    showMessage(windowCaption, QString::fromStdString(*failure));
    show();
    return false;
}

// runStep() returns false once it has opened a window or failed; that window's continuation calls
// walk() again. For a plan [Approximation, ActiveSynthesis, Results], continueDesign() runs the
// approximation, walk() opens the synthesis window and returns, and finished() later reaches
// Results, which opens pzvb_.
void Reqfil::walk() {
    while (nextStep_ < run_.start.plan.steps.size()) {
        const auto step = run_.start.plan.steps[nextStep_++];
        if (!runStep(step)) return;
    }
}

bool Reqfil::runStep(const core::app::DesignStep& step) {
    using core::app::StepKind;
    // Only the unseen kinds can return true; every kind that opens a window returns false to stop
    // walk().
    switch (step.kind) {
        case StepKind::Approximation:
        case StepKind::SilentLadder:
            // Run by continueDesign() before any window; never reached from a window.
            try {
                // Here the work folder writes directly, not into a file set; a write error is
                // shown and this window comes back.
                return runUnseenStep(step, folder_);
            } catch (const std::exception& e) {
                showMessage(windowCaption, QString::fromStdString(e.what()));
                show();
                return false;
            }
        case StepKind::PassiveLadder:
            openPassive();
            return false;
        case StepKind::EllipticLadder:
            openElliptic();
            return false;
        case StepKind::ActiveSynthesis:
            // synthesisWindow() can return null; the message below covers that case.
            if (auto* window = synthesisWindow(step.topology)) {
                window->startDesign(run_.design);
            } else {
                // The plan names only topologies with a stage designer; each has a window.
                showMessage(windowCaption, QString::fromStdString(
                                               "The " + core::app::synthesisCaption(step.topology) +
                                               " synthesis window cannot be opened."));
                show();
            }
            return false;
        case StepKind::SwitchedCapacitorSynthesis:
            switchedCapacitorWindow()->startDesign(run_.design);
            return false;
        case StepKind::Results:
            // The results window receives the finished design from run_.
            pzvb_->analogpz(run_.resultsInput());
            return false;
        case StepKind::FirEquiripple:
            // An input error brings this window back through returnToMain().
            windowvb_->start(run_.start.equiripple);
            return false;
        case StepKind::FirWindowMethod:
            // An input error brings this window back through returnToMain().
            firwinvb_->start(run_.start.window);
            return false;
        case StepKind::FirAnalysis:
            // The FIR analysis starts at the full word length for the filter held in run_.
            pzvc_->analyseNewDesign(run_.firFilter());
            return false;
        case StepKind::Unavailable:
            showMessage(windowCaption, QString::fromStdString(step.message));
            show();
            return false;
    }
    // Reached only by a kind value outside the cases above.
    return false;
}

bool Reqfil::requestQuit() {
    // Asks only while a design is unsaved; answering No keeps the program running and returns
    // false.
    if (designUnsaved_ && !askQuestion(windowCaption, unsavedQuestion)) return false;
    endProgram();
    return true;
}

void Reqfil::closeEvent(QCloseEvent* event) {
    // The main window closes only if quitting goes ahead; otherwise the close is ignored and the
    // window stays.
    if (requestQuit()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void Reqfil::openPassive() {
    // The ladder window reads the unit settings of the moment it is made; a later change in
    // the Configuration window gives a new one.
    delete passive_;
    passive_ = new Passive(folder_, units_, run_.ladderInput(), this);
    routeLadderMessages(passive_);
    connect(passive_, &Passive::continued, this, [this] {
        passive_->hide();
        run_.synthesised(run_.design, passive_->model().result().circuit);
        walk();
    });
    // The ladder is computed at once, while the window is made.
    passive_->run();
}

void Reqfil::routeLadderMessages(LadderSynthesisWindow* window) {
    // The ladder windows are made and run in one step, so their messages (the negative-values
    // warning of the first run among them) go through this window's replaceable showMessage.
    window->dialogs.showMessage = [this](const QString& title, const QString& text) {
        showMessage(title, text);
    };
    // The transform window's messages are shown under that window's own title.
    Twindow* transforms = window->transformWindow();
    transforms->showMessage = [this, transforms](const QString& text) {
        showMessage(transforms->windowTitle(), text);
    };
}

void Reqfil::openElliptic() {
    delete elliptic_;
    auto model =
        std::make_unique<core::app::EllipticWindow>(folder_, units_, run_.ellipticInput());
    // The raw pointer is taken before the unique_ptr passes to the window, which then owns the
    // model; the lambda below uses it while elliptic_ lives.
    auto* ellipticModel = model.get();
    // The parity of the elliptic model picks which of the two names the window receives.
    const bool odd = ellipticModel->parity() == core::app::EllipticParity::Odd;
    elliptic_ = new LadderSynthesisWindow(std::move(model), folder_, odd ? "Sellip" : "cellip", this);
    routeLadderMessages(elliptic_);
    connect(elliptic_, &LadderSynthesisWindow::continued, this, [this, ellipticModel] {
        elliptic_->hide();
        run_.ellipticLadderFinished(ellipticModel->extras());
        run_.synthesised(run_.design, elliptic_->ladderModel().result().circuit);
        walk();
    });
    elliptic_->run();
    // In this case the elliptic window's own result is not used: the extras are recorded here and
    // the Amstutz window carries the design on.
    if (ellipticModel->handsOnToPermutation()) {
        // Different terminations: `Amstutz` on the normalised lowpass function.
        elliptic_->hide();
        run_.ellipticLadderFinished(ellipticModel->extras());
        const auto& input = ellipticModel->ellipticInput();
        // The prototype file recorded in the extras is used if present, otherwise the input's
        // prototype.
        core::synthesis::passive::PermutationInput permutation{
            ellipticModel->extras().prototypeFile.value_or(input.prototype), input.sourceText,
            input.loadText};
        delete amstutz_;
        amstutz_ = new Amstutz(folder_, units_, std::move(permutation), this);
        routeLadderMessages(amstutz_);
        connect(amstutz_, &LadderSynthesisWindow::continued, this, [this] {
            amstutz_->hide();
            run_.synthesised(run_.design, amstutz_->ladderModel().result().circuit);
            walk();
        });
        amstutz_->run();
        // Each permutation message except the negative-values one is shown under the permutation
        // caption.
        for (const auto& message : amstutz_->model().permutation().messages)
            if (message != core::synthesis::passive::permutationNegativeMessage)
                showMessage(QString::fromStdString(core::synthesis::passive::permutationCaption),
                            QString::fromStdString(message));
    }
}

SynthesisWindow* Reqfil::synthesisWindow(Topology topology) {
    // One window per topology code, made on first use; a null result leaves the entry empty, so
    // the next call tries again.
    auto& window = synthesisWindows_[core::toCode(topology)];
    if (!window) {
        window = openActiveSynthesis(topology, folder_, this);
        if (window) adoptSynthesisWindow(window);
    }
    return window;
}

SynthesisWindow* Reqfil::switchedCapacitorWindow() {
    // The switched-capacitor window is also made on first use and kept for later designs.
    if (!sw14_) {
        sw14_ = new Sw14(folder_, this);
        adoptSynthesisWindow(sw14_);
    }
    return sw14_;
}

void Reqfil::adoptSynthesisWindow(SynthesisWindow* window) {
    // Each adopted window shares the plot window, and its quit goes through requestQuit().
    window->setPlotWindow(plotform_);
    window->quit = [this] { requestQuit(); };
    // On finished(), the window's design and circuit go into run_ and walk() resumes after the
    // synthesis step.
    connect(window, &SynthesisWindow::finished, this, [this, window] {
        run_.synthesised(window->finishedDesign(), window->finishedCircuit());
        walk();
    });
}

}  // namespace quarnel::gui
