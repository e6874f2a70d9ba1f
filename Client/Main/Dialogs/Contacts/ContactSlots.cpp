#include "ContactSlots.h"

#include "AddContactFrm.h"
#include "JoinWindows.h"
#include "SearchFrm.h"
#include "ViewContactFrm.h"
#include "uDialogWizard.h"

void FillContactSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    wizardSlots.OpenViewContactForm = [&session](qint32 userId, const QString &page) {
        OpenViewContactForm(session, userId, page);
    };
    wizardSlots.CloseAllViewContactForms = [] { CloseAllViewContactForms(); };
    wizardSlots.OpenSearchForm = [&session](qint32 page, qint32 kind) {
        OpenSearchForm(session, page, kind);
    };
    wizardSlots.CloseSearchForm = [] { CloseSearchForm(); };
    wizardSlots.OpenAddContactForm = [&session](qint32 userId) {
        OpenAddContactForm(session, userId);
    };
    wizardSlots.CloseAllAddContactForms = [] { CloseAllAddContactForms(); };
    wizardSlots.OpenJoinRequestForm = [&session](qint32 userId, const QString &message) {
        OpenJoinRequestForm(session, userId, message);
    };
    wizardSlots.CloseAllJoinRequestForms = [] { CloseAllJoinRequestForms(); };
    wizardSlots.OpenJoinResponseForm = [&session](qint32 userId, const QString &message,
                                                  bool accepted) {
        OpenJoinResponseForm(session, userId, message, accepted);
    };
    wizardSlots.CloseAllJoinResponseForms = [] { CloseAllJoinResponseForms(); };
}
