#include "BrindleUI/Views/ListKeyGuard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>

namespace {

bool closesList(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape; }

class ListKeyGuard final : public QObject {
public:
    static constexpr const char *name = "listKeyGuard";

    explicit ListKeyGuard(QComboBox &list) : QObject(&list), list_(list) {
        setObjectName(QLatin1String(name));
        list.installEventFilter(this);
        list.view()->installEventFilter(this);
    }

    bool holdsKey() const { return held_ != 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!closesList(key->key())) return false;
        if (watched == list_.view()) {
            // The list is open and takes the key; remember it until it comes back up. The list
            // may close while shortcuts are still being looked for, which then ask `holdsKey`.
            if (type != QEvent::KeyRelease && !key->isAutoRepeat())
                hold(key->key());
            else if (type == QEvent::KeyRelease && key->key() == held_)
                release();
            if (type == QEvent::KeyPress && list_.view()->isVisible()) {
                // Whether the style's list does it itself on this platform or not: the key picks
                // (or, Escape, keeps) and closes, and goes no further.
                const QModelIndex chosen = list_.view()->currentIndex();
                list_.hidePopup();
                if (key->key() != Qt::Key_Escape && chosen.isValid() && (chosen.flags() & Qt::ItemIsEnabled)) {
                    list_.setCurrentIndex(chosen.row());
                    Q_EMIT list_.activated(chosen.row());
                }
                return true;
            }
            return false;
        }
        if (!held_ || key->key() != held_) return false;
        if (type == QEvent::KeyRelease) {
            release();
            return false;
        }
        // The same press, handed on after the list closed: it has done its work, and no
        // shortcut of the window may take it either.
        key->accept();
        return true;
    }

private:
    void hold(int key) {
        held_ = key;
        // Where the press goes on to: the pop-up button itself, or straight to its window.
        window_ = list_.window();
        if (window_ && window_ != &list_) window_->installEventFilter(this);
    }
    void release() {
        held_ = 0;
        if (window_) window_->removeEventFilter(this);
        window_ = nullptr;
    }

    QComboBox &list_;
    int held_ = 0;
    QPointer<QWidget> window_;
};

} // namespace

namespace {

const ListKeyGuard *guardOf(const QComboBox &list) {
    return static_cast<const ListKeyGuard *>(
        list.findChild<QObject *>(QLatin1String(ListKeyGuard::name), Qt::FindDirectChildrenOnly));
}

} // namespace

void keepListKeysInList(QComboBox &list) {
    if (!guardOf(list)) new ListKeyGuard(list);
}

bool listHoldsKey(const QComboBox &list) {
    const ListKeyGuard *guard = guardOf(list);
    return guard && guard->holdsKey();
}
