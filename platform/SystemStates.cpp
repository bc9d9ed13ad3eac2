// The numbered states through which the application configures the layer.
#include <cmath>

#include "host/FileSystem.h"
#include "host/GfxDevice.h"
#include "host/Window.h"
#include "platform/PAL_Impl.h"

void PAL_Impl::System_SetStateBool(palBoolState state, bool value) {
    switch (state) {
    case PAL_WINDOWED:
        if (sceneOpen_ || parentWindow_)
            return;
        if (device_->IsCreated()) {
            if (value != windowed_)
                SwitchWindowMode(value);
        } else {
            windowed_ = value;
        }
        break;
    case PAL_ZBUFFER:
        if (!device_->IsCreated())
            zBuffer_ = value;
        break;
    case PAL_TEXTUREFILTER:
        FlushBatch(false);
        device_->SetStage0Sampling(value, textureClamp_);
        textureFilter_ = value;
        break;
    case PAL_USESOUND:
        if (useSound_ != value) {
            useSound_ = value;
            if (window_->IsOpen()) {
                if (useSound_)
                    SoundStart();
                else
                    SoundStop();
            }
        }
        break;
    case PAL_DONTSUSPEND:
        dontSuspend_ = value;
        break;
    case PAL_HIDEMOUSE:
        hideMouse_ = value;
        break;
    case PAL_TEXTURECLAMP:
        if (value != textureClamp_) {
            FlushBatch(false);
            device_->SetStage0Sampling(textureFilter_, value);
        }
        textureClamp_ = value;
        break;
    case PAL_FRAMEPACING:
        framePacing_ = value;
        if (!value)
            pacerExtraWait_ = 0;
        break;
    }
}

bool PAL_Impl::System_GetStateBool(palBoolState state) {
    switch (state) {
    case PAL_WINDOWED: return windowed_;
    case PAL_ZBUFFER: return zBuffer_;
    case PAL_TEXTUREFILTER: return textureFilter_;
    case PAL_USESOUND: return useSound_;
    case PAL_DONTSUSPEND: return dontSuspend_;
    case PAL_HIDEMOUSE: return hideMouse_;
    case PAL_TEXTURECLAMP: return textureClamp_;
    default: return false;  // PAL_FRAMEPACING cannot be read back
    }
}

void PAL_Impl::System_SetStateFunc(palFuncState state, palCallback value) {
    switch (state) {
    case PAL_FRAMEFUNC: frameFunc_ = value; break;
    case PAL_RENDERFUNC: renderFunc_ = value; break;
    case PAL_FOCUSLOSTFUNC: focusLostFunc_ = value; break;
    case PAL_FOCUSGAINFUNC: focusGainFunc_ = value; break;
    case PAL_GFXRESTOREFUNC: gfxRestoreFunc_ = value; break;
    case PAL_EXITFUNC: exitFunc_ = value; break;
    case PAL_MODECHANGEDFUNC: modeChangedFunc_ = value; break;
    case PAL_MODECHANGINGFUNC: modeChangingFunc_ = value; break;
    case PAL_SESSIONLOCKFUNC: sessionLockFunc_ = value; break;
    case PAL_SESSIONUNLOCKFUNC: sessionUnlockFunc_ = value; break;
    }
}

palCallback PAL_Impl::System_GetStateFunc(palFuncState state) {
    switch (state) {
    case PAL_FRAMEFUNC: return frameFunc_;
    case PAL_RENDERFUNC: return renderFunc_;
    case PAL_FOCUSLOSTFUNC: return focusLostFunc_;
    case PAL_FOCUSGAINFUNC: return focusGainFunc_;
    case PAL_EXITFUNC: return exitFunc_;
    default: return nullptr;  // nothing reads the others back
    }
}

void PAL_Impl::System_SetStateHwnd(palHwndState state, HWINDOW value) {
    if (state == PAL_HWNDPARENT && !window_->IsOpen())
        parentWindow_ = value;
}

HWINDOW PAL_Impl::System_GetStateHwnd(palHwndState state) {
    switch (state) {
    case PAL_HWND: return window_->Id();  // 0 without a window
    case PAL_HWNDPARENT: return parentWindow_;
    default: return 0;
    }
}

void PAL_Impl::System_SetStateInt(palIntState state, int value) {
    const bool deviceExists = device_->IsCreated();
    switch (state) {
    case PAL_SCREENWIDTH:
        if (!deviceExists)
            screenWidth_ = value;
        break;
    case PAL_SCREENHEIGHT:
        if (!deviceExists)
            screenHeight_ = value;
        break;
    case PAL_SCREENBPP:
        if (!deviceExists)
            screenBpp_ = value;
        break;
    case PAL_SAMPLERATE:
        sampleRate_ = value;
        break;
    case PAL_FXVOLUME:
        fxVolume_ = value;
        break;
    case PAL_MUSVOLUME:
        musicVolume_ = value;
        break;
    case PAL_STREAMVOLUME:
        streamVolume_ = value;
        break;
    case PAL_FPS: {
        if (sceneOpen_)
            return;
        const bool wasRetrace = fpsLimit_ < 0;
        fpsLimit_ = value;
        fixedDelta_ = value > 0 ? static_cast<int>(std::trunc(1000.0 / value)) : 0;
        if (deviceExists && wasRetrace != (value < 0))
            RebuildDevice();
        break;
    }
    case PAL_POWERSTATUS:
        break;
    }
}

int PAL_Impl::System_GetStateInt(palIntState state) {
    switch (state) {
    case PAL_SCREENWIDTH: return screenWidth_;
    case PAL_SCREENHEIGHT: return screenHeight_;
    case PAL_SCREENBPP: return screenBpp_;
    case PAL_SAMPLERATE: return sampleRate_;
    case PAL_FXVOLUME: return fxVolume_;
    case PAL_MUSVOLUME: return musicVolume_;
    case PAL_STREAMVOLUME: return streamVolume_;
    case PAL_FPS: return fpsLimit_;
    case PAL_POWERSTATUS: return powerStatus_;
    default: return 0;
    }
}

void PAL_Impl::System_SetStateString(palStringState state, const char* value) {
    switch (state) {
    case PAL_ICON:
        iconName_ = value ? value : "";
        if (window_->IsOpen())
            window_->SetIcon(iconName_);
        break;
    case PAL_TITLE:
        title_ = std::string(value ? value : "").substr(0, 255);
        if (window_->IsOpen())
            window_->SetTitle(title_);
        break;
    case PAL_INIFILE:
        iniFile_ = value ? MakePath(value) : "";
        iniCache_ = host::CachedIniFile(iniFile_);
        break;
    case PAL_LOGFILE:
        SetLogFile(value);
        break;
    }
}

const char* PAL_Impl::System_GetStateString(palStringState state) {
    const std::string* text = nullptr;
    switch (state) {
    case PAL_ICON: text = &iconName_; break;
    case PAL_TITLE: text = &title_; break;
    case PAL_INIFILE: text = &iniFile_; break;
    case PAL_LOGFILE: text = &logFile_; break;
    }
    return text && !text->empty() ? text->c_str() : nullptr;
}
