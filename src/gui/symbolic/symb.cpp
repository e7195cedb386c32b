/*
 * A window that turns a chosen SPICE netlist into netsym cards, shows them for editing, then runs
 * the external netsym program on them and shows its filtered report. generate writes the box text
 * to symin, runs netsym with symin as standard input and symout as standard output, then reads
 * symout back. The conversion from openCircuit is kept for generate, whose filtering uses its
 * zero-ohm entries and amplifier flag.
 */
#include "gui/symbolic/symb.h"
#include "gui/widgets/report_box.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/symbolic/symbolic_output.h"

namespace quarnel::gui {

namespace {

// Text shown in the box is cut to this many characters.
constexpr int maximumTextLength = 64000;

// A non-empty QUARNEL_NETSYM environment variable names the program; otherwise netsym beside the
// running executable is used.
QString netsymProgram() {
    const QString own = qEnvironmentVariable("QUARNEL_NETSYM");
    if (!own.isEmpty()) return own;
    return QCoreApplication::applicationDirPath() + "/netsym";
}

// The whole file, or false when it cannot be opened or read.
bool readAll(const std::filesystem::path& path, QByteArray& content) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) return false;
    content = file.readAll();
    // A read that stops with an error counts as failure, even though some bytes may already be in
    // content.
    return file.error() == QFileDevice::NoError;
}

}  // namespace

Symb::Symb(core::workfiles::WorkFolder folder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      folder_(std::move(folder)) {
    setObjectName("Symb");
    setWindowTitle("Symbolic Analysis");
    resize(760, 600);
    openInViewer = [](const QString& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    showMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    auto* layout = new QVBoxLayout(this);
    text_ =
        makeReportBox(this, "Text1",
                      {.font = boldReportFont(9.75), .editable = true, .scrollBarAlwaysOn = false});
    layout->addWidget(text_);
    auto* buttons = new QHBoxLayout;
    open_ = new QPushButton("Open Pspice File", this);
    open_->setObjectName("Command2");
    generate_ = new QPushButton("Generate Symbolic Output File", this);
    generate_->setObjectName("Command1");
    // Generate stays hidden until a netlist has produced cards.
    generate_->setVisible(false);
    auto* back = new QPushButton("Return to Main Menu", this);
    back->setObjectName("Command3");
    buttons->addWidget(open_);
    buttons->addWidget(generate_);
    buttons->addWidget(back);
    layout->addLayout(buttons);

    connect(open_, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, "Open Pspice File", QString::fromStdString(folder_.filesDir().string()),
            "All Files (*.*);;CIR (*.cir);;Text Files (*.txt)", nullptr);
        if (!path.isEmpty()) openCircuit(path);
    });
    connect(generate_, &QPushButton::clicked, this, &Symb::generate);
    connect(back, &QPushButton::clicked, this, [this] {
        leave();
        hide();
    });
}

void Symb::leave() {
    generate_->setVisible(false);
    open_->setVisible(true);
    emit returnToMain();
}

void Symb::closeEvent(QCloseEvent* event) {
    // However the window is closed, the main window comes back as with "Return to Main Menu".
    event->accept();
    leave();
}

void Symb::showEvent(QShowEvent* event) {
    // Every showing starts with an empty box.
    text_->clear();
    QWidget::showEvent(event);
}

bool Symb::openCircuit(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage("Cannot read " + path);
        return false;
    }
    // The result replaces the previous conversion even when it fails, and generate() reads its
    // flags later.
    conversion_ = core::symbolic::convertPspiceNetlist(file.readAll().toStdString());
    if (conversion_.error) {
        showMessage(QString::fromStdString(*conversion_.error));
        return false;
    }
    // A file that converts without error but gives no cards still returns true, with the box and
    // buttons unchanged.
    if (conversion_.cardsProduced) {
        text_->setPlainText(QString::fromStdString(conversion_.cardText).left(maximumTextLength));
        generate_->setVisible(true);
    }
    return true;
}

void Symb::generate() {
    const auto symin = folder_.resolve("symin");
    const auto symout = folder_.resolve("symout");
    const QString cards = text_->toPlainText();
    try {
        // The cards get a trailing newline; if this write throws, nothing else changes and the
        // Generate button stays shown.
        folder_.writeText("symin", cards.toStdString() + "\n");
    } catch (const std::exception& e) {
        showMessage(QString::fromStdString(e.what()));
        return;
    }
    generate_->setVisible(false);
    open_->setVisible(true);
    text_->clear();

    // A run that gives no analysis leaves the user's cards in the box, ready to be edited
    // and run again.
    const auto fail = [&](const QString& message) {
        text_->setPlainText(cards);
        generate_->setVisible(true);
        showMessage(message);
    };

    // netsym reads the cards on its standard input and writes its report on its standard
    // output; a run that overruns the time limit is ended by its process id.
    QFile::remove(QString::fromStdString(symout.string()));
    // symout was removed just before, so a report left by an earlier run is never read as this
    // run's.
    QProcess netsym;
    netsym.setWorkingDirectory(QString::fromStdString(folder_.root().string()));
    netsym.setStandardInputFile(QString::fromStdString(symin.string()));
    netsym.setStandardOutputFile(QString::fromStdString(symout.string()));
    netsym.start(netsymProgram(), {});
    // A program that has not started within 10 seconds is reported under the same path the start
    // used.
    if (!netsym.waitForStarted(10000)) {
        fail("Cannot start " + netsymProgram());
        return;
    }
    core::symbolic::NetsymRunOutcome outcome;
    outcome.timeLimitSeconds = timeLimitMs_ / 1000.0;
    if (!netsym.waitForFinished(timeLimitMs_)) {
        // On timeout the process is killed and given up to 5 seconds to end before the report is
        // read; exitStatus is left as it was.
        netsym.kill();
        netsym.waitForFinished(5000);
        outcome.timedOut = true;
    } else {
        // A crash is recorded as exit status -1 instead of an exit code.
        outcome.exitStatus = netsym.exitStatus() == QProcess::NormalExit ? netsym.exitCode() : -1;
    }

    QByteArray report;
    if (!readAll(symout, report)) {
        fail("Cannot read " + QString::fromStdString(symout.string()));
        return;
    }
    const auto view = core::symbolic::filterSymbolicOutput(
        report.toStdString(), {conversion_.zeroOhmEntries, conversion_.hasAmplifier});
    const std::string failure = core::symbolic::netsymFailureMessage(report.toStdString(), outcome);
    if (!failure.empty()) {
        fail(QString::fromStdString(failure));
        return;
    }
    // hasAmplifier is cleared after a successful run, so a second generate on the same conversion
    // filters without it.
    conversion_.hasAmplifier = false;
    text_->setPlainText(QString::fromStdString(view.text).left(maximumTextLength));
    // The filtered view decides whether the symout file itself is also opened in the desktop
    // viewer.
    if (view.openInTextEditor) openInViewer(QString::fromStdString(symout.string()));
}

QString Symb::text() const {
    return text_->toPlainText();
}

}  // namespace quarnel::gui
