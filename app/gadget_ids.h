/*
 * Numbers the four windows and the controls of the main, About and filter windows. Each group
 * continues from the last: the main controls end at 46, About takes 47 to 50, and the filter
 * window takes 51 to 55. The GUI layer and every dispatch switch identify a control by this number
 * alone, so a new control needs a number that no other window uses.
 */
#pragma once
// The numbers of the windows and of their controls. Control numbers are unique
// across all windows.

namespace app {

enum WindowId : int {
    WindowPrincipal = 1,
    WindowAbout = 2,
    WindowFiltros = 3,
    // No controls of window 4 are numbered here.
    WindowUpdate = 4,
};

enum MainGadget : int {
    ContainerTop = 1,
    ContainerOptions = 2,
    Frame62 = 3,
    Text32_33 = 4,
    StringUrlOrigen = 5,
    CheckBoxMantenerURLBASE = 6,
    CheckBoxComprobarUrlFueraDeUrlBase = 7,
    TextNivelProfundidad = 8,
    SpinNivelProfundidadMaximo = 9,
    ButtonImageProjectoNuevo = 10,
    ButtonImageProjectoCargar = 11,
    ButtonImageProjectoGrabar = 12,
    ButtonImageInformacion = 13,
    ButtonImageFiltros = 14,
    ButtonImageGuardaConfiguracion = 15,
    ButtonImageFinalizar = 16,
    ImageLogo = 17,
    ButtonDonar = 18,
    ComboBoxIdioma = 19,
    PanelP = 20,
    ContainerStatus = 21,
    miStatusBar1 = 22,
    miStatusBar2 = 23,
    CheckBoxGrabarArchivos = 27,
    CheckBoxPalabrasMinimo = 28,
    ComboBoxPalabrasMinimo = 29,
    CheckBoxGrabarImagenes = 30,
    CheckBoxGrabarImagenesExternas = 31,
    OptionMetodo1 = 32,
    OptionMetodo2 = 33,
    CheckBoxGrabarHREF = 34,
    OptionBlogWP = 35,
    OptionBlogDesconocido = 36,
    CheckBoxDesconocidoSiNoEsWP = 37,
    Text32_33_89 = 38,
    TextProyectoActual = 39,
    ButtonIniciar = 40,
    ButtonCancelarParcial = 41,
    ButtonLogsClear = 42,
    EditorLogs = 43,
    CheckBoxAExcel = 44,
    FrameTags2Extract = 45,
    StringTags2Extract = 46,
};

enum AboutGadget : int {
    ContainerAbout = 47,
    ImageAbout = 48,
    TextVersion = 49,
    ButtonImagePaginaWeb = 50,
};

enum FiltrosGadget : int {
    TextInfo = 51,
    EditorFiltros = 52,
    Button_Defecto = 53,
    Button_Cancelar = 54,
    Button_Aceptar = 55,
};

} // namespace app
