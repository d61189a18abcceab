/*
 * Builds a fixed-size dialog entirely in its constructor: a framed panel stacks an icon, the text
 * lines and a link, and the button below it closes the dialog as accepted. Every widget has a
 * parent, so Qt deletes them all with the dialog.
 */
#include "CorvaClient/shell/about_box.h"

#include "CorvaClient/shell/client_config.h"
#include "remotedata/files/file_utils.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("关于"));
    setFixedSize(298, 213);
    auto* column = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    column->addWidget(panel);
    auto* lines = new QVBoxLayout(panel);
    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    lines->addWidget(icon);
    lines->addWidget(new QLabel(QStringLiteral("Varuno元器件管理软件"), panel));
    lines->addWidget(new QLabel(QStringLiteral("最专业、最好用元器件管理软件"), panel));
    auto* notice = new QLabel(QStringLiteral("<a href=\"#\">访问我们的网站</a>"), panel);
    notice->setObjectName(QStringLiteral("lblnotice"));
    // The "#" target only makes the text clickable. QLabel does not open links itself by default
    // but emits linkActivated, so the address is chosen here, read from the settings at click
    // time; with an empty makerPage the click does nothing.
    connect(notice, &QLabel::linkActivated, this, [] {
        if (!shell::Settings().makerPage.isEmpty()) OpenUrl(shell::Settings().makerPage.toStdString());
    });
    lines->addWidget(notice);
    lines->addWidget(new QLabel(QStringLiteral("联系我们：请与您的软件供应商联系"), panel));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(ok, 0, Qt::AlignHCenter);
}
