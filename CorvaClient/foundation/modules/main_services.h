#pragma once
// What the main window offers the module windows: the express waybill print,
// upload and download of shared files, the marketplace search tabs and its
// actions by name. Windows reach the main window only through this, so no
// area depends on the shell; the main window hands itself over when it is
// made.
#include <QColor>
#include <QString>

class QAction;
class QWidget;

class MainWindowServices {
public:
    virtual void PrintExpress(const QString& customer, const QString& customerlinkman, const QString& customeraddress,
                              const QString& customertel, const QString& modename, const QString& NumAmount,
                              const QString& BigAmount, const QString& Remark) = 0;
    // True when the data service stored the file.
    virtual bool Sendpic(const QString& filename) = 0;
    virtual bool RecvPic(const QString& Filename) = 0;
    virtual void Go2Netpmodel(int Netid, const QString& pmodel) = 0;
    // A ribbon action by name (nullptr when unknown). The right-only actions
    // tell a window by their enabled state what the user may do.
    virtual QAction* Action(const QString& name) const = 0;
    virtual void RunAction(const QString& name) = 0;
    // The instance of a docked or free window class, once made.
    virtual QWidget* KeptWindow(const QString&) const { return nullptr; }
    // The colour of the ribbon's scheme that module windows give the fixed
    // cells of their grids (invalid: the grids keep their own).
    virtual QColor RibbonColor() const { return {}; }

protected:
    ~MainWindowServices() = default;
};

// The main window of this session; nullptr before it is made, and in tests
// that run a window on its own.
MainWindowServices* MainServices();
void SetMainServices(MainWindowServices* services);
