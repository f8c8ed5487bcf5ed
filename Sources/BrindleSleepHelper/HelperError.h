#pragma once

#include <QString>
#include <optional>

// The helper's own failures. Printed by their case name.
enum class HelperError {
    invalidSource, // the program's own file, copied by the installer, is not a usable executable
    unsafePath,    // a folder or file lacks the required type, owner or mode, or they cannot be set
    commandFailed, // an outside program or service failed, or the override read back differs
};

namespace HelperErrors {
QString name(HelperError error);
}

// A failed step: one of the helper's own errors, or a system error in the platform's own wording.
struct HelperFailure {
    std::optional<HelperError> error;
    QString description;

    static HelperFailure of(HelperError error) { return {error, {}}; }
    static HelperFailure fromErrno(int code);
    static HelperFailure described(const QString &text) { return {std::nullopt, text}; }

    // What the one line on standard error says.
    QString text() const { return error ? HelperErrors::name(*error) : description; }

    bool operator==(const HelperFailure &) const = default;
};
