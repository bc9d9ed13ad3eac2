#pragma once
// The game's object: the engine's game object plus the highest opacity a
// script means to fade it to. The drawn opacity stays the entity's own.

#include "Norvane/Engine/GameObject/GameObjectBase.h"

class CGameObject : public Norvane::CGameObjectBase
{
public:
    CGameObject(const std::string& name, Norvane::CAnimation* animation, float x, float y, float z, float angle,
                float scaleX, float scaleY);

    float GetMaxOpacity() const { return m_maxOpacity; }
    // Clamped to [0, 1].
    void SetMaxOpacity(float opacity);

private:
    float m_maxOpacity = 1.0f;
};
