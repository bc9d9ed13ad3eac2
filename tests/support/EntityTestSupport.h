#pragma once

#include <string>
#include <vector>

#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"
#include "framework/Entity.h"
#include "support/LogInTempFolder.h"

namespace testsupport {

// A published engine with a real entity manager, as the engine's start-up
// leaves it; the engine deletes the manager and its entities when it goes.
class TestEngine : public TIRQFramework::CEngine
{
public:
    TestEngine() { m_pEntityManager = new Norvane::CEntityManager; }
    Norvane::CEntityManager& Manager() { return *m_pEntityManager; }
    // The engine owns the audio manager from now on.
    void SetAudioManager(Norvane::CAudioManager* manager) { m_pAudioManager = manager; }
    // Where the engine's files go (with a trailing '/'); read by what is made
    // after this.
    void UseDataFolder(const std::string& folder) { m_dataFolder = folder; }
};

typedef std::vector<std::string> EventLog;

// An entity that writes "name:Event" for each call the manager makes on it.
class RecordingEntity : public TIRQFramework::CEntity
{
public:
    RecordingEntity(const std::string& name, EventLog& log) : m_log(log) { SetName(name); }
    ~RecordingEntity() override { Note("Deleted"); }

    void Update(float) override { Note("Update"); }
    void Render() override { Note("Render"); }
    void OnFocusGain() override { Note("FocusGain"); }
    void OnFocusLost() override { Note("FocusLost"); }
    void OnRegister() override { Note("Register"); }

protected:
    void Note(const char* event) { m_log.push_back(GetName() + ":" + event); }

private:
    EventLog& m_log;
};

}  // namespace testsupport
