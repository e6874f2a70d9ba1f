#pragma once
// What the transfer windows use of the session: the transfer manager, the
// options and the facade. Tests give their own; empty members fall back to
// the session's.

#include <functional>

class IDialogWizard;
class TClientSession;
class TFileTransManager;
class TSystemConfig;

struct TFileTransWindowLinks {
    std::function<TFileTransManager *()> FileTrans;
    std::function<TSystemConfig *()> Config;
    IDialogWizard *Wizard = nullptr;
};

TFileTransWindowLinks CompleteFileTransLinks(TClientSession &session, TFileTransWindowLinks links);
