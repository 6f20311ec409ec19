#pragma once

class TMainForm;
class TAboutForm;
class TMoreForm;
class TForm2;
class TThankForm;
class TFormSplash;
class TFormOtherSkin;

// The program's windows, one of each, made at start in this order and kept until exit.
struct TProgramWindows {
    TMainForm* MainForm = nullptr;
    TAboutForm* AboutForm = nullptr;
    TMoreForm* MoreForm = nullptr;
    TForm2* Form2 = nullptr;
    TThankForm* ThankForm = nullptr;
    TFormSplash* FormSplash = nullptr;
    TFormOtherSkin* FormOtherSkin = nullptr;
};
