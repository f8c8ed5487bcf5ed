/*
 * Always makes the process-backed page, with the helper program located from the running
 * executable and a flag for whether the effective user is root.
 */
#include "BrindleApp/NodeScore/NodeVideoPage.h"
#include "BrindleApp/NodeScore/ProcessNodeVideoPage.h"

#include <QCoreApplication>
#include <unistd.h>

NodeVideoPage *makeNodeVideoPage(std::function<ProxyChoice(const QUrl &)> proxyFor, QObject *parent) {
    return new ProcessNodeVideoPage(ProcessNodeVideoPage::locate(QCoreApplication::applicationFilePath()),
                                    ::geteuid() == 0, std::move(proxyFor), parent);
}
