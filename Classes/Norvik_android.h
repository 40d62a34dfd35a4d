// The game's way into the host application: sharing an album picture and saving it to the
// device's photo album. Before either call the album has written the picture to "screenShot.png"
// in the writable directory; the number says which album picture it is. The host answers nothing.
#pragma once

class Norvik_android {
public:
    // Asks the host to share picture `number`; logged and ignored when the host lacks the method.
    void c2d_sharepic(int number);
    // Asks the host to save picture `number`; logged and ignored when the host lacks the method.
    void c2d_savePhotoablum(int number);

    // The host class whose static methods these are.
    static constexpr const char* HOST_CLASS = "com/norvik/Norvik";
};
