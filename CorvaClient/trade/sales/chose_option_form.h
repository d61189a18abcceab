#pragma once
// TChoseOptionForm: one choice out of the options its caller sets.
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QVBoxLayout;

class TChoseOptionForm : public QDialog {
    Q_OBJECT
public:
    explicit TChoseOptionForm(QWidget* parent = nullptr);
    void ClearOptions();
    void AddOption(const QString& text);
    // The chosen index; -1 until "确定".
    int choseitem = -1;
    void btnsubmitClick();

    QGroupBox* rggroup;
    QPushButton* btnsubmit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* buttons_;
    QVBoxLayout* options_;
};
