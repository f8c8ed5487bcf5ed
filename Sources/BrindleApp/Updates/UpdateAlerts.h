#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The modal alerts of the update flow, behind a seam so tests can answer them.
class UpdateAlerts {
public:
    enum class Style { informational, warning };
    // The index of the button the user picked; -1 when none was.
    using Answered = std::function<void(int button)>;
    virtual ~UpdateAlerts() = default;
    // Shows the alert and returns without waiting; `answered` runs once the user has picked.
    virtual void ask(Style style, const QString &message, const QString &informativeText, const QStringList &buttons,
                     Answered answered) = 0;
};

// The application's alerts, with each button's title as its hover help.
class MessageBoxUpdateAlerts final : public UpdateAlerts {
public:
    void ask(Style style, const QString &message, const QString &informativeText, const QStringList &buttons,
             Answered answered) override;
};
