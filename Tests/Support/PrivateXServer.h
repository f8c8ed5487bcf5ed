#pragma once

#include <QProcess>
#include <QString>

// An Xvfb of one test's own, stopped with it. Its display is empty when Xvfb is not installed or
// did not start.
class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;
    const QString &display() const { return display_; }

private:
    QProcess process_;
    QString display_;
};
