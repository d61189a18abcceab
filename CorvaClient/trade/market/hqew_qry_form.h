#pragma once
// THqewqryform: a marketplace's search page inside the program, one tab per
// marketplace, docked by the main window. Plug-in objects never run (they
// are switched off before the first page), and what a page still carries of
// them, and pictures wider than 200 pixels, are taken out once it has loaded.
#include "CorvaClient/foundation/baseform/baseform.h"

class QWebEngineView;

class THqewqryform : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int netid READ netid WRITE setNetid)
public:
    explicit THqewqryform(QWidget* parent = nullptr);

    int netid() const { return Fnet; }
    void setNetid(int value);

    Q_INVOKABLE void Navigate2Pmodel(const QString& pmodel);
    // Loads an address as it stands (a local page in the tests).
    void Navigate(const QString& address);
    QWebEngineView* Browser() const { return wbbrowser; }
    // The clean-up script of the tab's marketplace.
    QString CleanupScript() const;

signals:
    // A page has loaded and been cleaned.
    void pageCleaned(bool ok);

private:
    int Fnet = 0;
    QWebEngineView* wbbrowser;
};
