#include "RecordingWizard.h"

#include <tuple>

namespace WizardFakes
{

#define VT_FAKE_RECORD(name, result, params, args)                                                 \
    result TRecordingWizard::name params                                                           \
    {                                                                                              \
        Calls.append(std::apply([](const auto &...a) { return Call(#name, a...); },                \
                                std::forward_as_tuple args));                                      \
        return Nothing<result>();                                                                  \
    }
VT_DIALOG_WIZARD_OPERATIONS(VT_FAKE_RECORD)
#undef VT_FAKE_RECORD

TRecordingDialogWizard::TRecordingDialogWizard() : FPrevious(::DialogWizard())
{
#define VT_RECORD_SLOT(name, result, params, args)                                                 \
    Slots.name = [this] params -> result {                                                         \
        Calls.append(std::apply([](const auto &...a) { return Call(#name, a...); },                \
                                std::forward_as_tuple args));                                      \
        return Nothing<result>();                                                                  \
    };
    VT_DIALOG_WIZARD_OPERATIONS(VT_RECORD_SLOT)
#undef VT_RECORD_SLOT
    SetDialogWizard(this);
}

TRecordingDialogWizard::~TRecordingDialogWizard()
{
    SetDialogWizard(FPrevious);
}

} // namespace WizardFakes
