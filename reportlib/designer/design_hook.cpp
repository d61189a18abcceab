/*
 * Filters the key and mouse events of a widget tree and turns them into selecting, moving and
 * sizing its widgets. A press settles the selection and starts either a drag or a rubber band;
 * moves act on that state and the release ends it. A press on a grab handle goes to the handle
 * itself, which sizes its control but shares the hook's dragging flag, last pointer position and
 * remembered places. Places are recorded before a change and compared after it, so the owner hears
 * of real changes. Selecting creates hidden handles; ShowGrabHandles then decides which of them
 * appear.
 */
#include "reportlib/designer/design_hook.h"

#include "reportlib/designer/design_surface.h"
#include "reportlib/designer/prop_editors.h"
#include "reportlib/model/report_names.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include <algorithm>

namespace kest {
namespace {

// PositionFor uses the literal 2 as half of this size to centre handles on the outline, so the two
// must change together.
constexpr int kHandleSize = 4;
// Serves both as the smallest width and height that sizing leaves and as the pointer distance at
// which a handle starts to react.
constexpr int kMinSize = 2;
const QColor kMultiSelectColor(171, 171, 171);

Qt::CursorShape CursorOf(TGrabHandleDirect direct) {
    switch (direct) {
        case TGrabHandleDirect::fdLeftUp:
        case TGrabHandleDirect::fdRightDown:
            return Qt::SizeFDiagCursor;
        case TGrabHandleDirect::fdUp:
        case TGrabHandleDirect::fdDown:
            return Qt::SizeVerCursor;
        case TGrabHandleDirect::fdRightUp:
        case TGrabHandleDirect::fdLeftDown:
            return Qt::SizeBDiagCursor;
        case TGrabHandleDirect::fdRight:
        case TGrabHandleDirect::fdLeft:
            return Qt::SizeHorCursor;
    }
    return Qt::ArrowCursor;
}

bool IsArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

// The handle becomes a sibling of its control, not a child: it can then overlap the outline
// without being clipped by the control, and control->geometry() is already in its coordinates.
TGrabHandle::TGrabHandle(TDesignerHook& designer, TGrabHandleDirect direct, QWidget* control)
    : QWidget(control->parentWidget()), m_designer(designer), m_direct(direct), m_control(control) {
    setObjectName(QStringLiteral("GrabHandle"));
    setFixedSize(kHandleSize, kHandleSize);
    setAutoFillBackground(true);
    // An explicit hide keeps the handle out of sight even when its parent is shown later;
    // ShowGrabHandles has to reveal it.
    hide();
    Reposition();
}

// For a control at (10, 20) sized 100 by 40, mx is 10 + 96 / 2 = 58 and my is 20 + 36 / 2 = 38, so
// fdRight lands at (108, 38) and fdRightDown at (108, 58).
QPoint TGrabHandle::PositionFor(TGrabHandleDirect direct, const QRect& c) {
    const int l = c.x(), t = c.y(), w = c.width(), h = c.height();
    const int mx = l + (w - kHandleSize) / 2;
    const int my = t + (h - kHandleSize) / 2;
    switch (direct) {
        case TGrabHandleDirect::fdLeftUp:
            return {l - 2, t - 2};
        case TGrabHandleDirect::fdUp:
            return {mx, t - 2};
        case TGrabHandleDirect::fdRightUp:
            return {l + w - 2, t - 2};
        case TGrabHandleDirect::fdRight:
            return {l + w - 2, my};
        case TGrabHandleDirect::fdRightDown:
            return {l + w - 2, t + h - 2};
        case TGrabHandleDirect::fdDown:
            return {mx, t + h - 2};
        case TGrabHandleDirect::fdLeftDown:
            return {l - 2, t + h - 2};
        case TGrabHandleDirect::fdLeft:
            return {l - 2, my};
    }
    return {};
}

bool TGrabHandle::IsCorner(TGrabHandleDirect direct) {
    return direct == TGrabHandleDirect::fdLeftUp || direct == TGrabHandleDirect::fdRightUp ||
           direct == TGrabHandleDirect::fdRightDown || direct == TGrabHandleDirect::fdLeftDown;
}

void TGrabHandle::Reposition() {
    move(PositionFor(m_direct, m_control->geometry()));
    // Siblings may overlap the outline, so the handle goes on top to stay visible and reachable.
    raise();
}

void TGrabHandle::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), palette().color(QPalette::Window));
}

void TGrabHandle::mousePressEvent(QMouseEvent* event) {
    // With several controls selected the handles are mere markers, and a press on one starts
    // nothing.
    if (event->button() != Qt::LeftButton || m_designer.m_controls.size() > 1) return;
    // Must be set before ChangeDragging, which hides all handles but the active one; a hidden
    // handle would lose the mouse in the middle of the drag.
    m_designer.m_activeHandle = this;
    m_designer.RememberPlaces();
    m_designer.ChangeDragging(true);
    m_designer.m_beforDragPos = event->globalPosition().toPoint();
}

// Each edge follows the pointer only while the control stays at least two
// pixels wide and high; moves under two pixels are ignored.
void TGrabHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!m_designer.m_dragging || m_designer.m_activeHandle != this) return;
    const QPoint c = event->globalPosition().toPoint();
    QPoint& before = m_designer.m_beforDragPos;
    // Positive when the pointer went left, and dy positive when it went up; hence the left and top
    // edges add the difference and the right and bottom edges subtract it.
    const int dx = before.x() - c.x();
    const int dy = before.y() - c.y();
    if (std::abs(dx) < kMinSize && std::abs(dy) < kMinSize) return;
    QRect g = m_control->geometry();
    const auto d = m_direct;
    using enum TGrabHandleDirect;
    const bool left = d == fdLeftUp || d == fdLeftDown || d == fdLeft;
    const bool right = d == fdRightUp || d == fdRight || d == fdRightDown;
    const bool top = d == fdLeftUp || d == fdUp || d == fdRightUp;
    const bool bottom = d == fdRightDown || d == fdDown || d == fdLeftDown;
    // The remembered position advances only on an axis that was applied. At width 10, pulling the
    // right edge 9 to the left would leave 1, so nothing changes and the 9 stays pending; coming
    // back to 8 gives width 2.
    if (left && g.width() + dx >= kMinSize) {
        g.setRect(g.x() - dx, g.y(), g.width() + dx, g.height());
        before.setX(c.x());
    }
    if (right && g.width() - dx >= kMinSize) {
        g.setWidth(g.width() - dx);
        before.setX(c.x());
    }
    if (top && g.height() + dy >= kMinSize) {
        g.setRect(g.x(), g.y() - dy, g.width(), g.height() + dy);
        before.setY(c.y());
    }
    if (bottom && g.height() - dy >= kMinSize) {
        g.setHeight(g.height() - dy);
        before.setY(c.y());
    }
    // A fixed control may change its size but not its place. Its pos() is still the old one here,
    // so a pull at the left edge changes the width while the top-left corner stays.
    if (IsFixedInPlace(m_control)) g.moveTopLeft(m_control->pos());
    m_control->setGeometry(g);
    Reposition();
}

void TGrabHandle::mouseReleaseEvent(QMouseEvent*) {
    if (m_designer.m_activeHandle != this) return;
    m_designer.ChangeDragging(false);
    m_designer.m_activeHandle = nullptr;
    m_designer.ChangedIfMoved();
}

TDesignerHook::TDesignerHook(QWidget* root) : m_root(root) {
    // Has to exist before Attach runs, which recognises the band by this pointer and leaves it
    // unfiltered.
    m_band = new QRubberBand(QRubberBand::Rectangle, root);
    Attach(root);
}

TDesignerHook::~TDesignerHook() {
    EndDesign();
}

// Handles are skipped because their own mouse methods do the sizing; a filter would swallow those
// events. Attaching a widget again is harmless, since Qt keeps one entry per filter object.
void TDesignerHook::Attach(QWidget* widget) {
    if (qobject_cast<TGrabHandle*>(widget) || widget == m_band) return;
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) Attach(child);
}

void TDesignerHook::EndDesign() {
    ClearSelection();
    // The root may be destroyed before the hook; the selection is dropped in either case.
    if (!m_root) return;
    m_root->removeEventFilter(this);
    for (QWidget* child : m_root->findChildren<QWidget*>()) child->removeEventFilter(this);
}

// Returning true keeps keys, presses, moves and releases from the widget itself, so a control does
// not react while being designed. Other events, such as painting and resizing, pass through.
bool TDesignerHook::eventFilter(QObject* watched, QEvent* event) {
    auto* sender = qobject_cast<QWidget*>(watched);
    if (!sender) return false;
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // The hook acts before it signals, so a directly connected slot sees the new geometry
            // here and the new selection after a press.
            DesignKeyDown(key->key(), key->modifiers());
            emit KeyDown(sender, key->key(), key->modifiers());
            return true;
        }
        case QEvent::MouseMove:
            DesignMouseMove(sender, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint pos = mouse->position().toPoint();
            if (mouse->button() == Qt::LeftButton) {
                DesignMouseDown(sender, mouse->modifiers(), mouse->globalPosition().toPoint());
                emit MouseDown(sender, Qt::LeftButton, mouse->modifiers(), pos);
                emit Click(sender);
            } else if (mouse->button() == Qt::RightButton) {
                emit MouseDown(sender, Qt::RightButton, mouse->modifiers(), pos);
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) DesignMouseUp(sender);
            emit MouseUp(sender, mouse->button(), mouse->modifiers(), mouse->position().toPoint());
            return true;
        }
        // Qt sends this in place of the second press, so no drag starts, and the release that
        // follows finds nothing to finish.
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) emit DblClick(sender);
            return true;
        default:
            return false;
    }
}

// Returns quietly when the name is unchanged or the root does not stand for a TQuickRep; otherwise
// a non-empty refusal becomes the text of the exception.
void TDesignerHook::ValidateRename(QObject* component, const QString& curName, const QString& newName) const {
    const auto* report = qobject_cast<const TQuickRep*>(TDesignSurface::ModelOf(m_root));
    if (!report || !component || curName == newName) return;
    const QString refusal = NameRefusal(*report, *component, newName);
    if (!refusal.isEmpty()) throw EDFPropEditor(refusal);
}

bool TDesignerHook::IsSelected(QWidget* control) const {
    return std::find(m_controls.begin(), m_controls.end(), control) != m_controls.end();
}

// The caller makes sure that control is not selected yet: the list does not check, and a second
// entry would bring eight more handles. Call ShowGrabHandles afterwards to make them visible.
void TDesignerHook::AddToSelection(QWidget* control) {
    m_controls.push_back(control);
    connect(control, &QObject::destroyed, this, &TDesignerHook::Forget, Qt::UniqueConnection);
    FGrabHandleManager.AddHandles(control);
}

// Also runs from the destroyed signal, when the widget part of control is already gone. The
// pointer therefore serves for comparing addresses and must not be used to call into the widget.
void TDesignerHook::Forget(QObject* control) {
    m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), control), m_controls.end());
    if (m_activeHandle && m_activeHandle->Control() == control) m_activeHandle = nullptr;
    FGrabHandleManager.FreeHandles(static_cast<QWidget*>(control));
    if (m_draggingControl == control) m_draggingControl = nullptr;
}

void TDesignerHook::Deselect(QWidget* control) {
    if (!IsSelected(control)) return;
    disconnect(control, &QObject::destroyed, this, &TDesignerHook::Forget);
    Forget(control);
}

// Takes controls from the back until none is left, because each Deselect shortens the list and
// would upset a plain loop over it.
void TDesignerHook::ClearSelection() {
    while (!m_controls.empty()) Deselect(m_controls.back());
}

std::vector<TGrabHandle*> TDesignerHook::Handles() const {
    return FGrabHandleManager.Handles();
}

TGrabHandleManager::~TGrabHandleManager() {
    // A handle already deleted along with its parent widget reads as null here, and deleting null
    // does nothing.
    for (const QPointer<TGrabHandle>& handle : m_handles) delete handle.data();
}

void TGrabHandleManager::AddHandles(QWidget* control) {
    // The cast relies on TGrabHandleDirect running from 0 to 7 without gaps.
    for (int d = 0; d < 8; ++d)
        m_handles.emplace_back(new TGrabHandle(m_designer, static_cast<TGrabHandleDirect>(d), control));
}

void TGrabHandleManager::FreeHandles(QWidget* control) {
    std::erase_if(m_handles, [control](const QPointer<TGrabHandle>& handle) {
        if (!handle) return true;
        if (handle->Control() != control) return false;
        // Hidden at once, since the deletion waits for the event loop and the handle would linger
        // on screen until then.
        handle->hide();
        handle->deleteLater();
        return true;
    });
}

std::vector<TGrabHandle*> TGrabHandleManager::Handles() const {
    std::vector<TGrabHandle*> handles;
    for (const QPointer<TGrabHandle>& handle : m_handles)
        if (handle) handles.push_back(handle.data());
    return handles;
}

// One selected control shows all eight handles in black with sizing cursors; two or more show
// their corners in grey with a plain arrow. Three controls thus show 12 of their 24 handles.
// Positions are refreshed too, which brings the handles along after a move.
void TDesignerHook::ShowGrabHandles(bool visible) {
    const std::size_t count = m_controls.size();
    for (TGrabHandle* handle : Handles()) {
        QPalette look = handle->palette();
        look.setColor(QPalette::Window, count < 2 ? QColor(Qt::black) : kMultiSelectColor);
        handle->setPalette(look);
        handle->setCursor(count > 1 ? Qt::ArrowCursor : CursorOf(handle->Direct()));
        handle->Reposition();
        const bool show = (visible && (count == 1 || (count >= 2 && TGrabHandle::IsCorner(handle->Direct())))) ||
                          handle == m_activeHandle;
        handle->setVisible(show);
    }
}

// Handles disappear during a drag and return after it. Passing false when nothing is dragged
// simply refreshes them, as the Shift press does.
void TDesignerHook::ChangeDragging(bool value) {
    m_dragging = value;
    ShowGrabHandles(!value);
}

// Shift adds or removes the pressed control. Ctrl, or a press on the root, starts a rubber band in
// a container with children and otherwise selects the widget alone. A plain press elsewhere starts
// a drag.
void TDesignerHook::DesignMouseDown(QWidget* sender, Qt::KeyboardModifiers shift, QPoint globalPos) {
    if (m_dragging) return;
    const bool onRoot = sender == m_root;
    if (shift & Qt::ShiftModifier) {
        if (onRoot) return;
        if (!IsSelected(sender)) {
            AddToSelection(sender);
            ChangeDragging(false);
        } else {
            Deselect(sender);
            ShowGrabHandles(true);
        }
        return;
    }
    if ((shift & Qt::ControlModifier) || onRoot) {
        // Read before the selection is cleared, so that Ctrl on a selected control without
        // children deselects it instead of selecting it again.
        const bool wasSelected = IsSelected(sender);
        ClearSelection();
        // The band is itself a child of the root, so a root that is a design container can start a
        // band even when it holds nothing else.
        const bool hasChildren = IsDesignContainer(sender) && !sender->findChildren<QWidget*>().isEmpty();
        if (hasChildren) {
            m_pointStart = globalPos;
            m_selecting = true;
            m_pointEnd = globalPos;
            m_selectingIn = sender;
            m_band->setGeometry(QRect(m_root->mapFromGlobal(globalPos), QSize(1, 1)));
            m_band->raise();
            m_band->show();
        } else if (!wasSelected) {
            AddToSelection(sender);
            ShowGrabHandles(true);
        }
        return;
    }
    // A press on a control that is already selected keeps the others, which is what lets a whole
    // group be dragged by one member.
    if (!IsSelected(sender)) {
        ClearSelection();
        AddToSelection(sender);
    }
    RememberPlaces();
    ChangeDragging(true);
    m_draggingControl = sender;
    m_beforDragPos = globalPos;
}

void TDesignerHook::DesignMouseMove(QWidget* sender, QPoint globalPos) {
    // An active handle means the drag is a sizing, which the handle carries out itself.
    if (m_dragging && !m_activeHandle) {
        const QPoint delta = globalPos - m_beforDragPos;
        for (auto it = m_controls.rbegin(); it != m_controls.rend();) {
            QWidget* control = *it;
            ++it;
            // Only controls with the same parent as the pressed one move on; the others leave the
            // selection. A control selected together with its container would otherwise shift
            // twice, once with the container and once by itself.
            if (control->parentWidget() != sender->parentWidget())
                Deselect(control);
            else if (!IsFixedInPlace(control))
                control->move(control->pos() + delta);
        }
        m_beforDragPos = globalPos;
    } else if (m_selecting && m_selectingIn) {
        m_pointEnd = globalPos;
        // Dragging up or left gives a negative size, which normalized() turns round. The points
        // are global, while the band is placed in root coordinates.
        const QRect band = QRect(m_pointStart, m_pointEnd).normalized();
        m_band->setGeometry(QRect(m_root->mapFromGlobal(band.topLeft()), band.size()));
    }
}

void TDesignerHook::DesignMouseUp(QWidget* sender) {
    if (m_dragging && !m_activeHandle) {
        ChangeDragging(false);
        m_draggingControl = nullptr;
        // A click without movement leaves the geometry as remembered, so no Changed is sent.
        ChangedIfMoved();
    } else if (m_selecting) {
        m_band->hide();
        m_selecting = false;
        if (IsDesignContainer(sender) && sender == m_selectingIn) {
            const QRect band = QRect(m_pointStart, m_pointEnd).normalized();
            // Child geometry is relative to the container, so the global band is mapped into it
            // first.
            SelectInRect(sender, QRect(sender->mapFromGlobal(band.topLeft()), band.size()));
            ShowGrabHandles(true);
        }
    }
}

void TDesignerHook::SelectInRect(QWidget* container, const QRect& rect) {
    ClearSelection();
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == m_band || qobject_cast<TGrabHandle*>(child) || !child->isVisible()) continue;
        // Touching is enough: a band covering 0 to 49 both ways takes a child that starts at (40,
        // 40) and reaches beyond it. Deeper descendants are not looked at.
        if (child->geometry().intersects(rect) && m_root->isAncestorOf(child)) AddToSelection(child);
    }
}

// Ctrl+arrows move the selection by a pixel, Shift+arrows size it; the
// handles come back whatever happens.
void TDesignerHook::DesignKeyDown(int key, Qt::KeyboardModifiers shift) {
    if (m_controls.empty() || key == Qt::Key_Shift || key == Qt::Key_Control || !IsArrow(key)) return;
    // The root selected by itself is neither moved nor sized by keys.
    if (m_controls.size() == 1 && m_controls.front() == m_root) return;
    const bool ctrl = shift & Qt::ControlModifier;
    // Ctrl wins when both keys are held; an arrow without either does nothing.
    const bool sizing = (shift & Qt::ShiftModifier) && !ctrl;
    if (!ctrl && !sizing) return;
    // The destructor runs after ChangedIfMoved, so the handles are placed last and also fit
    // anything a directly connected slot has moved.
    struct Restore {
        TDesignerHook* hook;
        ~Restore() { hook->ShowGrabHandles(true); }
    } restore{this};
    RememberPlaces();
    ShowGrabHandles(false);
    for (QWidget* c : m_controls) {
        if (ctrl) {
            if (IsFixedInPlace(c)) continue;
            const QPoint step = key == Qt::Key_Left    ? QPoint(-1, 0)
                                : key == Qt::Key_Right ? QPoint(1, 0)
                                : key == Qt::Key_Up    ? QPoint(0, -1)
                                                       : QPoint(0, 1);
            c->move(c->pos() + step);
        } else if (key == Qt::Key_Left && c->width() > kMinSize) {
            // Width 3 becomes 2, and the next press leaves it there. Sizing keeps the top-left
            // corner, so fixed controls need no exception here.
            c->resize(c->width() - 1, c->height());
        } else if (key == Qt::Key_Right && c->width() > 0) {
            c->resize(c->width() + 1, c->height());
        } else if (key == Qt::Key_Up && c->height() > kMinSize) {
            c->resize(c->width(), c->height() - 1);
        } else if (key == Qt::Key_Down && c->height() > 0) {
            c->resize(c->width(), c->height() + 1);
        }
    }
    ChangedIfMoved();
}

// Call once the selection is settled and before the first geometry change. The guarded pointers
// let a control be destroyed in between.
void TDesignerHook::RememberPlaces() {
    m_placesBefore.clear();
    for (QWidget* control : m_controls) m_placesBefore.emplace_back(control, control->geometry());
}

// Compares the remembered controls, not the current selection, so one deselected during the drag
// still counts. However many moved, a single Changed is sent.
void TDesignerHook::ChangedIfMoved() {
    const bool moved = std::any_of(m_placesBefore.begin(), m_placesBefore.end(), [](const auto& place) {
        return place.first && place.first->geometry() != place.second;
    });
    // Emptied before the signal, so that a slot starting another operation finds no old places.
    m_placesBefore.clear();
    if (moved) emit Changed();
}

}  // namespace kest
