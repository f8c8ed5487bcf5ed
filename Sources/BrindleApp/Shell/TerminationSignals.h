#pragma once

#include <QObject>
#include <csignal>
#include <initializer_list>
#include <vector>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a Qt signal on the main thread, so that a desktop session that
// ends the application (it sends SIGTERM) or a Ctrl+C in a terminal quits through the same
// shut-down as the menu. The handler only writes the signal's number into a pipe; the event loop
// reads it there. One instance at a time per process; the old handlers come back when it goes.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::initializer_list<int> signalNumbers = {SIGTERM, SIGINT},
                                QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or a handler could not be set up; the signals then keep their defaults.
    bool isInstalled() const { return installed_; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void drain();

    struct Previous {
        int signalNumber;
        struct sigaction action;
    };
    std::vector<Previous> previous_;
    int readEnd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    bool installed_ = false;
};
