// The drawing device's life: creation, scenes, loss and rebuild, release.
#include <cstdio>

#include "host/GfxDevice.h"
#include "host/SystemInfo.h"
#include "host/Window.h"
#include "platform/PAL_Impl.h"

bool PAL_Impl::CreateDevice() {
    if (!device_->Create(*window_, screenWidth_, screenHeight_, zBuffer_, fpsLimit_ == -1)) {
        PostError("Can't create D3D device", "OpenGL: " + device_->LastError());
        return false;
    }
    System_Log("D3D Driver: %s", device_->DriverName().c_str());
    System_Log("Description: %s", device_->RendererName().c_str());
    System_Log("Version: %s", device_->DriverVersion().c_str());
    System_Log("MaxSimultaneousTextures: %d", device_->MaxTextureStages());
    host::SetVideoInfo(device_->RendererName(), device_->DriverVersion());
    screenBpp_ = 32;

    ApplyWindowMode();
    System_Log("Mode: %d x %d x %s\n", screenWidth_, screenHeight_, "X8R8G8B8");

    sceneOpen_ = false;
    currentTarget_ = 0;
    BuildProjection(screenWidth_, screenHeight_);
    view_ = Matrix4::Identity();
    if (!CreateDeviceObjects()) {
        PostError("Can't create D3D vertex buffer");
        return false;
    }
    Gfx_Clear(0);
    return true;
}

// Puts every state the renderer relies on into the device, after creation
// and after every reset.
bool PAL_Impl::CreateDeviceObjects() {
    if (!device_->CreateObjects())
        return false;
    device_->SetRenderTarget(0);
    currentTarget_ = 0;
    device_->SetViewport(0, 0, screenWidth_, screenHeight_);
    device_->SetStage0Sampling(textureFilter_, textureClamp_);

    // The recorded blend word starts with every bit set, and the device is
    // put into exactly that state, so that the first word applies each bit
    // that differs and the device never disagrees with the record.
    primCount_ = 0;
    primType_ = PALPRIM_QUADS;
    currentBlend_ = -1;
    device_->SetSourceBlend(host::BlendSrcAlpha);
    device_->SetDestinationBlend(host::BlendInvSrcAlpha);
    device_->SetDepthWrite(true);
    device_->SetStage0ColorAdd(true);
    currentTexture_ = 0;
    currentTexture2_ = 0;
    device_->BindTexture(0, 0);
    device_->BindTexture(1, 0);
    stage1MatrixSet_ = false;

    device_->SetView(view_.Data());
    device_->SetProjection(projection_.Data());
    return true;
}

void PAL_Impl::ReleaseForReset() {
    sceneOpen_ = false;
    primCount_ = 0;
    device_->ReleaseObjects();
}

bool PAL_Impl::RebuildDevice() {
    if (!device_->IsCreated())
        return false;
    ReleaseForReset();
    if (!device_->Reset(screenWidth_, screenHeight_, zBuffer_, fpsLimit_ == -1))
        return false;
    BuildProjection(screenWidth_, screenHeight_);
    if (!CreateDeviceObjects())
        return false;
    return gfxRestoreFunc_ ? gfxRestoreFunc_() : true;
}

bool PAL_Impl::CheckDeviceLost() {
    switch (device_->State()) {
    case host::DeviceState::Lost:
        return true;
    case host::DeviceState::NotReset:
        // Re-creating the objects may keep failing after a good reset; the
        // attempts are bounded so that a frame never hangs here. The next
        // drawing call tries again.
        for (int attempt = 0; attempt < deviceRetryLimit_; ++attempt) {
            ReleaseForReset();
            if (!device_->Reset(screenWidth_, screenHeight_, zBuffer_, fpsLimit_ == -1))
                return true;
            BuildProjection(screenWidth_, screenHeight_);
            if (CreateDeviceObjects())
                return false;
        }
        return true;
    default:
        return false;
    }
}

bool PAL_Impl::Gfx_BeginScene(HTARGET target) {
    if (!device_->IsCreated() || CheckDeviceLost())
        return false;
    if (device_->State() == host::DeviceState::Lost)
        return false;
    if (device_->State() == host::DeviceState::NotReset && !RebuildDevice())
        return false;
    if (sceneOpen_) {
        PostError("Gfx_BeginScene: Scene is already being rendered");
        return false;
    }
    // Keeps the device from queuing frames ahead of the one being drawn.
    device_->BeginFrame();
    if (target != currentTarget_) {
        int width = screenWidth_, height = screenHeight_;
        if ((target && !device_->TargetSize(target, width, height)) || !device_->SetRenderTarget(target)) {
            PostError("Gfx_BeginScene: Can't set render target");
            return false;
        }
        // The device lets go of a target's texture while drawing into it;
        // the record follows so that the next use binds it again.
        BindStageTexture(0, 0);
        BindStageTexture(1, 0);
        device_->SetViewport(0, 0, width, height);
        BuildProjection(width, height);
        device_->SetProjection(projection_.Data());
        view_ = Matrix4::Identity();
        device_->SetView(view_.Data());
        currentTarget_ = target;
    }
    sceneOpen_ = true;
    primCount_ = 0;
    return true;
}

void PAL_Impl::Gfx_EndScene() {
    if (!sceneOpen_)
        return;
    FlushBatch(true);
    if (!currentTarget_)
        device_->Present();
}

void PAL_Impl::ReleaseDevice() {
    sceneOpen_ = false;
    primCount_ = 0;
    ReleaseTexturesAndTargets();
    device_->Destroy();
}
