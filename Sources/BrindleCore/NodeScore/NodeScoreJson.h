#pragma once

#include "BrindleCore/Foundation/Result.h"
#include "BrindleCore/NodeScore/NodeScore.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The stored form of node-score runs: dates as seconds since 2001, ids in upper case. Decoding is
// strict: a missing or mistyped required member fails the whole read, with a readable reason.
namespace NodeScoreJson {

QJsonObject encode(const NodeScore &score);
Result<NodeScore, QString> decode(const QJsonValue &value);

// A compact JSON array of records.
QByteArray encodeList(const QList<NodeScore> &scores);
Result<QList<NodeScore>, QString> decodeList(const QByteArray &bytes);

} // namespace NodeScoreJson
