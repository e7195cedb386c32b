/*
 * Creates a named push button on parent and appends it to a layout. When a callback is given, the
 * button's clicked signal is connected to it with parent as the context, so the connection ends
 * when parent is destroyed.
 */
#include "gui/widgets/button_row.h"

#include <QLayout>
#include <QPushButton>

namespace quarnel::gui {

QPushButton* addButton(QWidget* parent, QLayout* row, const QString& text, const char* objectName,
                       std::function<void()> onClick) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    row->addWidget(button);
    if (onClick)
        QObject::connect(button, &QPushButton::clicked, parent,
                         [onClick = std::move(onClick)] { onClick(); });
    return button;
}

}  // namespace quarnel::gui
