#pragma once
// What the transfer windows use beside the session (the transfer manager and
// the options come from it): the facade. Tests give their own; null falls
// back to the program's.

class IDialogWizard;
class TClientSession;

struct TFileTransWindowLinks {
    IDialogWizard *Wizard = nullptr;
};

TFileTransWindowLinks CompleteFileTransLinks(TClientSession &session, TFileTransWindowLinks links);
