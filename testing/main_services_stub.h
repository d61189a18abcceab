#pragma once
// The main window as far as a window tested on its own asks it: actions by
// name that the test puts there, and the actions run, in order.
#include "CorvaClient/foundation/modules/main_services.h"

#include <QHash>
#include <QStringList>

namespace shelltest {

class MainServicesStub : public MainWindowServices {
public:
    void PrintExpress(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                      const QString&, const QString&) override {}
    bool Sendpic(const QString&) override { return false; }
    bool RecvPic(const QString&) override { return false; }
    void Go2Netpmodel(int, const QString&) override {}
    QAction* Action(const QString& name) const override { return actions.value(name); }
    void RunAction(const QString& name) override { ran << name; }

    QHash<QString, QAction*> actions;
    QStringList ran;
};

}  // namespace shelltest
