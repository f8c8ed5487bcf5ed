/*
 * Rewrites each request so that pkexec runs it, with the original program as pkexec's first
 * argument, and hands it to the wrapped runner.
 */
#include "BrindleCore/Foundation/PrivilegedRunner.h"

PkexecRunner::PkexecRunner(std::shared_ptr<ProcessRunner> processes, QString pkexec)
    : processes_(std::move(processes)), pkexec_(std::move(pkexec)) {}

ProcessOutcome PkexecRunner::run(const ProcessRequest &request) {
    ProcessRequest asRoot = request;
    asRoot.program = pkexec_;
    asRoot.arguments.prepend(request.program);
    return processes_->run(asRoot);
}
