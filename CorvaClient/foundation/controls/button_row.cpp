/*
 * Puts a stretch ahead of the buttons in a new row, so that it takes the spare width, and returns
 * the buttons in the order given so the caller can connect them.
 */
#include "CorvaClient/foundation/controls/button_row.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>

QList<QPushButton*> AddButtonRow(QBoxLayout* layout, QWidget* parent,
                                 const QList<QPair<const char*, QString>>& buttons) {
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    QList<QPushButton*> made;
    for (const auto& [name, caption] : buttons) {
        auto* button = new QPushButton(caption, parent);
        button->setObjectName(QLatin1String(name));
        row->addWidget(button);
        made << button;
    }
    layout->addLayout(row);
    return made;
}
