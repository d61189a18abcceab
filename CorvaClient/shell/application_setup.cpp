#include "application_setup.h"

#include "ui_style.h"

#include <QApplication>

namespace shell {

void SetUpApplication() {
    QApplication::setQuitOnLastWindowClosed(false);
    ui::InstallFontSubstitutions();
}

}  // namespace shell
