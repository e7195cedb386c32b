/*
 * Builds the Transform Window's widgets and keeps them in step with the core TransformWindow
 * model. Each button or K-box action calls one model method, and then showView copies the model's
 * view onto the widgets: the caption, which of the nine pictures show, the K row, which buttons
 * show and whether the window itself shows. Calls to the host pass through relay_, which records
 * when rerun ran, so that implement emits rerunDone only after the caller's synthesis actually ran
 * again. relay_ must be constructed before model_, which is built from it; the member declaration
 * order ensures this.
 */
#include "gui/synthesis/passive/twindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <optional>
#include <string>

#include "gui/synthesis/passive/transform_pictures.h"
#include "gui/widgets/button_row.h"
#include "gui/widgets/picture_area.h"

namespace quarnel::gui {
namespace {

// Whenever an example picture (7 to 9) shows, every picture is sized to this fraction of its
// natural size. For example, a 300×200 picture becomes 240×160, and the widget becomes 252×172
// with the 12 units of margin added.
constexpr double pictureScaleBesideExample = 0.8;

}  // namespace

Twindow::Twindow(core::app::TransformHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), relay_(host), model_(relay_) {
    setObjectName("twindow");
    setWindowTitle("Transform Window");
    showMessage = [this](const QString& text) {
        QMessageBox::information(this, windowTitle(), text);
    };
    // buildUi must run first because showView writes to the widgets it creates. The first showView
    // applies the model's initial view, which may leave the window hidden.
    buildUi();
    showView();
}

Twindow::~Twindow() = default;

void Twindow::buildUi() {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    // A fixed-size constraint makes the window follow its layout's size hint, so it grows and
    // shrinks as showView shows, hides or resizes pictures.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    caption_ = new QLabel(this);
    caption_->setObjectName("Label1");
    QFont captionFont = caption_->font();
    captionFont.setBold(true);
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.2);
    caption_->setFont(captionFont);
    layout->addWidget(caption_);

    // The transform pictures on the left, a worked example beside them.
    auto* pictureRow = new QHBoxLayout;
    auto* transforms = new QVBoxLayout;
    auto* examples = new QVBoxLayout;
    pictureRow->addLayout(transforms);
    pictureRow->addLayout(examples);
    // Pictures 1 to 6 go in the left column and the example pictures 7 to 9 in the right one. Each
    // picture starts hidden until showView applies the model's flags. i is captured by value so
    // that each area paints its own picture.
    for (int i = 1; i <= transformPictureCount; ++i) {
        auto* picture = new PictureArea(this);
        picture->setObjectName(QString("Image%1").arg(i));
        picture->setPainter([i](QPainter& painter, const QRectF& area) {
            paintTransformPicture(painter, area, i);
        });
        picture->hide();
        pictures_[i] = picture;
        (i <= 6 ? transforms : examples)->addWidget(picture, 0, Qt::AlignTop);
    }
    layout->addLayout(pictureRow);

    auto* kRow = new QHBoxLayout;
    kLabel_ = new QLabel("K =", this);
    kLabel_->setObjectName("Label2");
    kBox_ = new QLineEdit(this);
    kBox_->setObjectName("Text1");
    kBox_->setMaximumWidth(110);
    implement_ = new QPushButton(this);
    implement_->setObjectName("Command6");
    kRow->addWidget(kLabel_);
    kRow->addWidget(kBox_);
    kRow->addSpacing(12);
    kRow->addWidget(implement_);
    kRow->addStretch();
    layout->addLayout(kRow);

    auto* buttonRow = new QHBoxLayout;
    showAssociated_ = addButton(this, buttonRow, "Show Associated Transform", "Command1",
                                [this] { showAssociated(); });
    addButton(this, buttonRow, "Example 1", "Command2", [this] { showExample(1); });
    addButton(this, buttonRow, "Example 2", "Command3", [this] { showExample(2); });
    addButton(this, buttonRow, "Example 3", "Command5", [this] { showExample(3); });
    removeExample_ =
        addButton(this, buttonRow, "Remove Example", "Command4", [this] { removeExample(); });
    buttonRow->addStretch();
    layout->addLayout(buttonRow);

    // Each keystroke is passed to the model, so the model's K text stays current between presses
    // of Implement.
    connect(kBox_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.setKBox(text.toStdString()); });
    // Pressing Enter in the K box does the same as the implement button.
    connect(kBox_, &QLineEdit::returnPressed, this, &Twindow::implement);
    connect(implement_, &QPushButton::clicked, this, &Twindow::implement);
}

void Twindow::showView() {
    const auto& view = model_.view();
    caption_->setText(QString::fromStdString(view.caption));
    // Side by side with an example, both pictures are drawn smaller to keep the window on
    // the screen.
    const bool example = view.pictures[7] || view.pictures[8] || view.pictures[9];
    const double scale = example ? pictureScaleBesideExample : 1.0;
    for (int i = 1; i <= transformPictureCount; ++i) {
        const QSizeF size = transformPictureSize(i) * scale;
        // The double-to-int cast truncates, and 12 units are added around the drawing as margin.
        pictures_[i]->setFixedSize(static_cast<int>(size.width()) + 12,
                                   static_cast<int>(size.height()) + 12);
        pictures_[i]->setVisible(view.pictures[i]);
    }
    implement_->setText(QString::fromStdString(view.implementCaption));
    implement_->setVisible(view.implementVisible);
    kLabel_->setVisible(view.kVisible);
    kBox_->setVisible(view.kVisible);
    const QString k = QString::fromStdString(view.kBox);
    // The text is rewritten only when it differs, so an unchanged box keeps its cursor and
    // selection. setText does not emit textEdited, so this write is not echoed back to the model.
    if (kBox_->text() != k) kBox_->setText(k);
    showAssociated_->setVisible(view.showAssociatedVisible);
    removeExample_->setVisible(view.removeExampleVisible);
    // raise and activateWindow bring an already existing window to the front when the model asks
    // for it to be shown.
    if (view.visible && !isVisible()) {
        show();
        raise();
        activateWindow();
    } else if (!view.visible && isVisible()) {
        hide();
    }
}

bool Twindow::openForSection() {
    const bool opened = model_.open();
    showView();
    return opened;
}

void Twindow::implement() {
    // The box is read again here because returnPressed or a click can arrive without a preceding
    // textEdited. The flag is cleared so that only a rerun during this press counts.
    model_.setKBox(kBox_->text().toStdString());
    relay_.reran = false;
    std::optional<std::string> message;
    try {
        message = model_.pressImplement();
    } catch (const std::exception& e) {
        // The caller's synthesis could not write its files.
        message = e.what();
    }
    showView();
    // Any message returns before rerunDone. This includes one from an exception thrown after
    // rerun, so the signal fires only when a press ends without a message.
    if (message) {
        showMessage(QString::fromStdString(*message));
        // When the model asks for it, the K text is selected so the user can retype it at once.
        if (model_.view().focusOnK) {
            kBox_->setFocus();
            kBox_->selectAll();
        }
        return;
    }
    if (relay_.reran) emit rerunDone();
}

void Twindow::showAssociated() {
    model_.showAssociated();
    showView();
}

void Twindow::showExample(int which) {
    model_.showExample(which);
    showView();
}

void Twindow::removeExample() {
    model_.removeExample();
    showView();
}

void Twindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The model is told only when the window gains activation while its view is visible, and the
    // widgets are then refreshed from its updated view.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && model_.view().visible) {
        model_.activate();
        showView();
    }
}

void Twindow::closeEvent(QCloseEvent* event) {
    // Closing from the window frame goes through the model, so that its visible flag matches the
    // hidden window. Accepting the event lets Qt hide it.
    model_.hide();
    event->accept();
}

}  // namespace quarnel::gui
