import QtQuick
import RarezoRurozo.Style as K

// The kit's TextField (RarezoRurozo.Style): it draws nothing the software renderer cannot.
K.TextField {}
