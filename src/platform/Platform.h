#pragma once

class Shell;
class Sound;
class Registry;
class Dialogs;
class ErrorReport;
class Jpeg;
class Random;
class SkinEngine;
class DesktopBus;

// The platform services handed to every window at construction.
struct Platform {
    Shell& shell;
    Sound& sound;
    Registry& registry;
    Dialogs& dialogs;
    ErrorReport& errors;
    Jpeg& jpeg;
    Random& random;
    SkinEngine& skins;
    DesktopBus& bus;
};
