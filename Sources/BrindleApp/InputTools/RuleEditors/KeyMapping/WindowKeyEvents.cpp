#include "BrindleApp/InputTools/RuleEditors/KeyMapping/WindowKeyEvents.h"

#include "BrindleApp/InputTools/RuleEditors/QtKeyCodes.h"
#include "BrindleCore/InputTools/KeyMappingShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/ModifierTapGesture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

constexpr std::uint16_t escapeKeyCode = MacKeyCode::escape;
constexpr std::uint16_t capsLockKeyCode = MacKeyCode::capsLock;

} // namespace

WindowKeyEvents::WindowKeyEvents(std::function<bool(const TapKeyEvent &)> handle, QObject *parent)
    : QObject(parent), handle_(std::move(handle)) {}

WindowKeyEvents::~WindowKeyEvents() { detach(); }

void WindowKeyEvents::attach(QWindow *window) {
    if (window_ == window) return;
    detach();
    window_ = window;
    if (!window_) return;
    // On the application, not the window: a window's shortcuts (the menu's quit, say) fire before
    // its key press is delivered, after the application asked its focus widget whether it wants
    // the key instead. The key press itself is taken where it reaches the window.
    qApp->installEventFilter(this);
}

void WindowKeyEvents::detach() {
    if (!window_) return;
    qApp->removeEventFilter(this);
    window_ = nullptr;
}

std::optional<TapKeyEvent> WindowKeyEvents::translate(const QKeyEvent &event) {
    const bool press = event.type() == QEvent::KeyPress;
    if (!press && event.type() != QEvent::KeyRelease) return std::nullopt;
    if (!press && event.isAutoRepeat()) return std::nullopt;

    std::optional<std::uint16_t> keyCode = QtKeyCodes::macKeyCode(event);
    if (!keyCode && event.nativeScanCode() <= 8 && event.key() == Qt::Key_Escape) keyCode = escapeKeyCode;
    if (!keyCode) return std::nullopt;

    TapKeyEvent out;
    out.keyCode = *keyCode;
    out.flags = QtKeyCodes::chordFlags(event.modifiers());
    if (KeyMappingShortcut::modifierKeyCodes().contains(*keyCode)) {
        // Which modifiers Qt reports with a modifier's own event differs between platforms; what
        // the key did is known, so its own bit is set from that.
        const std::uint64_t own = *keyCode == capsLockKeyCode ? TapKeyEvent::capsLockFlag
                                                              : ModifierTapGesture::modifierFlag(*keyCode).value_or(0);
        out.type = TapKeyEvent::Type::flagsChanged;
        out.flags = (out.flags & ~own) | (press ? own : 0);
        return out;
    }
    out.type = press ? TapKeyEvent::Type::keyDown : TapKeyEvent::Type::keyUp;
    out.isRepeat = press && event.isAutoRepeat();
    return out;
}

bool WindowKeyEvents::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::ShortcutOverride && window_) {
        const auto *widget = qobject_cast<const QWidget *>(watched);
        if (widget && widget->window()->windowHandle() == window_) {
            event->accept();
            return true;
        }
    }
    if (watched == window_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (const std::optional<TapKeyEvent> translated = translate(key)) return handle_(*translated);
        // An auto-repeated release belongs to a press the recording already took.
        if (key.isAutoRepeat()) return true;
    }
    return QObject::eventFilter(watched, event);
}
