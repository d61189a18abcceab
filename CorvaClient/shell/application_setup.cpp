#include "CorvaClient/shell/application_setup.h"

#include "CorvaClient/foundation/controls/ui_style.h"

#include <QApplication>

namespace shell {

void SetUpApplication() {
    QApplication::setQuitOnLastWindowClosed(false);
    ui::InstallFontSubstitutions();
}

}  // namespace shell
