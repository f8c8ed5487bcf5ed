#pragma once

#include <QString>

// Why a request to the release host brought back nothing usable: what the manual check's notice
// and the update log say.
struct FetchFailure {
    enum class Kind {
        invalidRequest, // the configured address is not one that may be asked
        httpStatus,     // answered, but not with 200
        tooLarge,       // the answer ran past its bound
        timedOut,
        network,   // no answer: refused, unreachable, TLS, …
        malformed, // a 200 answer that is not a release
        notSaved,  // the answer could not be written where it goes
        cancelled, // the application is quitting
    };
    FetchFailure(Kind kind = Kind::network, int httpStatus = 0, qint64 limit = 0, int seconds = 0,
                 QString networkError = {})
        : kind(kind), httpStatus(httpStatus), limit(limit), seconds(seconds), networkError(std::move(networkError)) {}

    Kind kind;
    int httpStatus;       // httpStatus
    qint64 limit;         // tooLarge: the bound in bytes
    int seconds;          // timedOut: the time allowed
    QString networkError; // network: the network stack's own words

    bool operator==(const FetchFailure &) const = default;
};
