#include "host/PowerStatus.h"
#include "platform/PAL_Impl.h"

void PAL_Impl::ReadPowerStatus()
{
    powerStatus_ = host::ReadPowerStatus();
}
