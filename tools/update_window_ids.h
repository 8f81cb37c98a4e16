#pragma once
// The numbers of the windows and controls that the online update drives. The window layer
// builds the update window with these numbers (control numbers are unique across all
// windows); the update only sets texts and states.

namespace tools {

inline constexpr int MainWindowNumber = 1;
inline constexpr int UpdateWindowNumber = 4;

enum UpdateGadget : int {
    Frame3D69 = 56,
    Text73 = 57,
    Text_VersionLocal = 58,
    Frame3D69_70 = 59,
    Text74 = 60,
    Text_VersionInternet = 61,
    Button_Descargar = 62,
    Button_Cancelar = 63,
    Text_Downloading = 64,
    Text_DownloadingB = 65,
    Text_DownloadingCurrentFile = 66,
    ProgressBarDownload = 67,
    CheckBox_ComprobarActualizacion = 68,
};

} // namespace tools
