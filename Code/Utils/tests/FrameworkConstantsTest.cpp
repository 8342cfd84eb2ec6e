/*
 * Compares shared setting keys, choice tables and default values with literal copies, so a changed
 * spelling or a reordered table fails here. One composed key is also fetched through a function of
 * the test peer and must hold the same text on both sides.
 */
#include "peer/UtilsTestPeer.h"

#include <Utils/FrameworkConstants.h>

#include <gtest/gtest.h>

using namespace dorvan::kel::utils;

namespace {

TEST(FrameworkConstantsTest, ComposedSaveOnCloseKeyIsTheSameInEveryLibrary)
{
    EXPECT_EQ(KEY_OBJECTMANAGEMENT_SAVEONCLOSE, "Properties/General/ObjectManagement/SaveOnClose");
    EXPECT_EQ(PeerSaveOnCloseKey(), KEY_OBJECTMANAGEMENT_SAVEONCLOSE);
    EXPECT_EQ(SAVE_ON_CLOSE, "SaveOnClose");
}

TEST(FrameworkConstantsTest, StoredPositionsSelectTheDocumentedEntries)
{
    // Positions count from zero, so index 1 is the second entry. Inserting an entry ahead of a
    // checked one shifts it and fails the comparison.
    EXPECT_EQ(ANGLE_MEASURES[1], "Radian");
    EXPECT_EQ(LENGTH_MEASURES[1], "Centimeter");
    EXPECT_EQ(std::size(LENGTH_MEASURES), 10u);
    EXPECT_EQ(std::size(ANGLE_FORMATS), 13u);
    EXPECT_EQ(ANGLE_FORMATS[4], "Euler ZYX");
    EXPECT_EQ(TIME_MEASURES[8], "Year");
    EXPECT_EQ(SAVE_ON_CLOSE_CHOICES[2], "Discard");
    EXPECT_EQ(ERGOTOOLS_3DSSPP_VERSIONS[3], "7.0.1");
}

TEST(FrameworkConstantsTest, KeysKeepTheirWrittenSpelling)
{
    // The match is letter for letter, so respelling a key in the header alone fails.
    EXPECT_EQ(KEY_MEASURES_INETIA, "Properties/General/Measures/Inetia");
    EXPECT_EQ(KEY_MANNEQUINSYMETRIES_SYMETRIES, "Properties/Design/MannequinSymetries/Symetries");
    EXPECT_EQ(KEY_COLLISION_BOUNDINGBOXTHICKNESSXRATIO, "Properties/Collision/BoundingBoxThicknessXRatio");
    EXPECT_EQ(KEY_3DSSPP_VERSION, "Properties/ErgoTools/3DSSPP/Version");
    EXPECT_EQ(KEY_KEYBINDINGS_IKFKOPERATION, "Properties/General/KeyBindings/IKFKOperation");
    EXPECT_EQ(DEFAULT_KEYBINDING_CREATEFORCE, "shift+f");
    EXPECT_EQ(LABEL_KEYBINDING_IKFKOPERATION, "IK/FK Operation");
    EXPECT_EQ(DEFAULT_LINE_DISKCOLOR, QColor(0, 0, 64, 64));
    EXPECT_EQ(DEFAULT_IMPORT_UPVECTOR, QVector3D(0, 0, 1));
}

} // namespace
