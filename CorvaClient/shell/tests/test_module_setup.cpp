// What a ribbon action sets on an entry window before showing it modally,
// through the window's own properties and methods.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/foundation/models/oper_type.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "testing/shell_fixture.h"

#include <QDialog>
#include <QTabWidget>

namespace {

class EntryWindow : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int opertype MEMBER opertype)
public:
    // Clearing before the mode is set would be logged as ClearAllData@-1.
    int opertype = -1;
    QStringList calls;
    Q_INVOKABLE void ClearAllData() { calls << QStringLiteral("ClearAllData@") + QString::number(opertype); }
};

class ModuleSetupTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Registered before the form applies its rights, because an action whose window is not
        // registered stays disabled.
        modules::ModuleRegistry::Register(QStringLiteral("TOrder_AddSellForm"),
                                          [](QWidget*) { return new EntryWindow(); });
        LogIn();
        form = std::make_unique<TMainForm>();
        form->ApplyActionRights();
    }
    void TearDown() override {
        form.reset();
        modules::ModuleRegistry::Unregister(QStringLiteral("TOrder_AddSellForm"));
        ShellTest::TearDown();
    }
    std::unique_ptr<TMainForm> form;
};

TEST_F(ModuleSetupTest, NewSalesOrderOpensInAddModeClearedEveryTime) {
    QStringList seen;
    QList<QWidget*> windows;
    // Takes the place of the modal loop. The log is copied here, while the window is alive;
    // afterwards the pointers are merely counted.
    modal = [&](QWidget* w) {
        auto* entry = qobject_cast<EntryWindow*>(w);
        seen << entry->calls;
        windows << w;
        return int(QDialog::Accepted);
    };
    form->RunAction(QStringLiteral("actsellorder"));
    form->RunAction(QStringLiteral("actsellorder"));
    const QString expected = QStringLiteral("ClearAllData@") + QString::number(OTAdd);
    // One entry per run: a window cleared twice, or not at all, would change the list.
    EXPECT_EQ(seen, QStringList({expected, expected}));
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(form->Formpage()->count(), 1) << "entry windows are never docked";
}

}  // namespace

#include "test_module_setup.moc"
