#pragma once
// Turns a widget tree into a design surface: every key and mouse event of
// its widgets goes to the hook first. The hook keeps a selection, shows
// grab handles, moves the selection with the mouse or Ctrl+arrows, sizes it
// with the handles or Shift+arrows, selects by rubber band, and passes
// presses, double-clicks and keys on to its owner. It never confines the
// cursor and draws only inside the surface.
#include "reportlib/model/report_types.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QRubberBand;

namespace kest {

class TDesignerHook;

enum class TGrabHandleDirect { fdLeftUp, fdUp, fdRightUp, fdRight, fdRightDown, fdDown, fdLeftDown, fdLeft };

class TGrabHandle : public QWidget {
    Q_OBJECT
public:
    TGrabHandle(TDesignerHook& designer, TGrabHandleDirect direct, QWidget* control);
    QWidget* Control() const { return m_control; }
    TGrabHandleDirect Direct() const { return m_direct; }
    // Places the handle on its control's outline.
    void Reposition();
    // Top-left of a handle for a control with that geometry.
    static QPoint PositionFor(TGrabHandleDirect direct, const QRect& control);
    static bool IsCorner(TGrabHandleDirect direct);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TDesignerHook& m_designer;
    TGrabHandleDirect m_direct;
    QWidget* m_control;
};

// Owns the grab handles: eight for each selected control, freed with the
// control's selection or with the manager.
class TGrabHandleManager {
public:
    explicit TGrabHandleManager(TDesignerHook& designer) : m_designer(designer) {}
    ~TGrabHandleManager();
    TGrabHandleManager(const TGrabHandleManager&) = delete;
    TGrabHandleManager& operator=(const TGrabHandleManager&) = delete;

    void AddHandles(QWidget* control);
    // Later, since one of them may be handling the event that got here.
    void FreeHandles(QWidget* control);
    std::vector<TGrabHandle*> Handles() const;

private:
    TDesignerHook& m_designer;
    std::vector<QPointer<TGrabHandle>> m_handles;
};

class TDesignerHook : public QObject {
    Q_OBJECT
public:
    // root: the widget a press on which starts a rubber band and whose
    // descendants may be selected.
    explicit TDesignerHook(QWidget* root);
    ~TDesignerHook() override;

    // Routes the events of widget and its descendants through the hook.
    void Attach(QWidget* widget);
    // Ends design: events go to the widgets again.
    void EndDesign();

    const std::vector<QWidget*>& Selection() const { return m_controls; }
    bool IsSelected(QWidget* control) const;
    void AddToSelection(QWidget* control);
    void Deselect(QWidget* control);
    void ClearSelection();
    void SelectInRect(QWidget* container, const QRect& rect);
    void ShowGrabHandles(bool visible);
    void ChangeDragging(bool value);
    bool Dragging() const { return m_dragging; }
    std::vector<TGrabHandle*> Handles() const;
    QWidget* Root() const { return m_root; }
    // Refuses, with EDFPropEditor and the reason, a name that the report
    // could not keep (see NameRefusal).
    void ValidateRename(QObject* component, const QString& curName, const QString& newName) const;
    // Switches a band of the report on or off through the owner, which
    // keeps what it shows in step.
    void SwitchBand(BandKind kind, bool on) const {
        if (OnSwitchBand) OnSwitchBand(kind, on);
    }
    std::function<void(BandKind kind, bool on)> OnSwitchBand;

signals:
    void MouseDown(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void MouseUp(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void DblClick(QWidget* sender);
    void Click(QWidget* sender);
    void KeyDown(QWidget* sender, int key, Qt::KeyboardModifiers shift);
    // Something of the selection was moved or sized.
    void Changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TGrabHandle;
    void DesignMouseDown(QWidget* sender, Qt::KeyboardModifiers shift, QPoint globalPos);
    void DesignMouseMove(QWidget* sender, QPoint globalPos);
    void DesignMouseUp(QWidget* sender);
    void DesignKeyDown(int key, Qt::KeyboardModifiers shift);
    void Forget(QObject* control);
    // The places of the selection before a move or a sizing, so that only
    // one that changed something tells the owner.
    void RememberPlaces();
    void ChangedIfMoved();

    QPointer<QWidget> m_root;
    std::vector<QWidget*> m_controls;
    TGrabHandleManager FGrabHandleManager{*this};
    QWidget* m_draggingControl = nullptr;
    bool m_dragging = false;
    QPoint m_beforDragPos;
    bool m_selecting = false;
    QPoint m_pointStart;
    QPoint m_pointEnd;
    QPointer<QWidget> m_selectingIn;
    QRubberBand* m_band = nullptr;
    TGrabHandle* m_activeHandle = nullptr;
    std::vector<std::pair<QPointer<QWidget>, QRect>> m_placesBefore;
};

}  // namespace kest
