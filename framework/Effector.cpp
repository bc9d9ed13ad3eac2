#include "framework/Effector.h"

namespace TIRQFramework {

CEffector::CEffector()
{
    SetActive(true);
    SetVisible(false);
}

CEffector::~CEffector() = default;

}  // namespace TIRQFramework
