// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include "tests/support/BuiltPaths.h"

namespace {

// Checks the program's pictures on three levels: the raw bytes of the linked icon and logo, what
// Qt decodes from them, and the files in the source tree against a fresh run of the drawing
// script. The byte tests read a whole resource and pick little-endian fields at fixed offsets, so
// they assert the length before they touch a header. The theme icons and the script comparison
// work on the source directory instead of the linked resources.
const QString kIconPath = QStringLiteral(":/res/icon128.ico");
const QString kLogoPath = QStringLiteral(":/res/bitmap129.bmp");

// A file that cannot be opened gives an empty array, which the callers' size assertions then turn
// into a failure.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Nothing here checks the offset; the caller must have made sure that four bytes follow it.
quint32 U32(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}
quint16 U16(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}
quint8 U8(const QByteArray& bytes, int offset) {
    return static_cast<quint8>(bytes.at(offset));
}

// Rows are padded to whole 32-bit words: 140 pixels at 4 bits are 560 bits, rounded up to 18 words
// or 72 bytes.
int RowBytes(int width, int bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

TEST(Images, AreLinkedIntoTheProgram) {
    EXPECT_TRUE(QFile::exists(kIconPath));
    EXPECT_TRUE(QFile::exists(kLogoPath));
}

TEST(Images, LogoIsAnUncompressedSixteenColourBitmap) {
    const QByteArray bytes = ReadAll(kLogoPath);
    // The file header takes 14 bytes and the info header 40, so the fixed offsets below stay
    // inside the data.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(U32(bytes, 2), static_cast<quint32>(bytes.size()));
    EXPECT_EQ(U32(bytes, 14), 40u);                   // the plain info header
    EXPECT_EQ(U32(bytes, 18), 140u);                  // width
    EXPECT_EQ(U32(bytes, 22), 74u);                   // height, rows stored bottom-up
    EXPECT_EQ(U16(bytes, 28), 4u);                    // bits per pixel
    EXPECT_EQ(U32(bytes, 30), 0u);                    // no compression
    EXPECT_EQ(U32(bytes, 46), 16u);                   // colours in the palette
    EXPECT_EQ(U32(bytes, 10), 14u + 40u + 16u * 4u);  // pixels right after the palette
    // 118 bytes of headers and palette plus 74 rows of 72 bytes make 5446, leaving no room for
    // trailing data.
    EXPECT_EQ(U32(bytes, 10) + RowBytes(140, 4) * 74u, static_cast<quint32>(bytes.size()));
}

TEST(Images, LogoLoadsAsAPicture) {
    const QImage logo(kLogoPath);
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(140, 74));
    QSet<QRgb> colours;
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            colours.insert(logo.pixel(x, y));
        }
    }
    EXPECT_GE(colours.size(), 6) << "a logo should be more than a few flat areas";
    // Four bits per pixel can select at most 16 palette entries.
    EXPECT_LE(colours.size(), 16);
}

TEST(Images, IconFileHoldsBothSizesWithMasks) {
    const QByteArray bytes = ReadAll(kIconPath);
    // A 6-byte header is followed by one 16-byte directory entry for each of the two images.
    ASSERT_GE(bytes.size(), 6 + 2 * 16);
    EXPECT_EQ(U16(bytes, 0), 0u);
    EXPECT_EQ(U16(bytes, 2), 1u);  // an icon, not a cursor
    // Fatal, because the loop below reads exactly two entries, in the order 32 then 16.
    ASSERT_EQ(U16(bytes, 4), 2u);
    const int sizes[] = {32, 16};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sizes[i]);
        const int entry = 6 + 16 * i;
        const int side = sizes[i];
        EXPECT_EQ(U8(bytes, entry), side);
        EXPECT_EQ(U8(bytes, entry + 1), side);
        EXPECT_EQ(U8(bytes, entry + 2), 16);   // colours
        EXPECT_EQ(U16(bytes, entry + 6), 4u);  // bits per pixel
        const quint32 imageSize = U32(bytes, entry + 8);
        const quint32 offset = U32(bytes, entry + 12);
        // The image must end within the file before its own header is read through this offset.
        ASSERT_LE(offset + imageSize, static_cast<quint32>(bytes.size()));
        EXPECT_EQ(U32(bytes, offset + 4), static_cast<quint32>(side));
        EXPECT_EQ(U32(bytes, offset + 8), static_cast<quint32>(2 * side));  // colours + mask
        EXPECT_EQ(U16(bytes, offset + 14), 4u);
        // Header, palette, colour rows and one-bit mask rows: 40 + 64 + 512 + 128 = 744 bytes for
        // side 32, and 40 + 64 + 128 + 64 = 296 for side 16.
        EXPECT_EQ(imageSize, 40u + 16u * 4u + RowBytes(side, 4) * side + RowBytes(side, 1) * side);
    }
}

TEST(Images, IconImagesLoadWithTransparentCorners) {
    QImageReader reader(kIconPath);
    ASSERT_EQ(reader.imageCount(), 2);
    QSet<int> sides;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.width(), image.height());
        sides.insert(image.width());
        // The mask lets the desktop show through around the module, not across it.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
    }
    // A set leaves the order of the images open; with two images read, both sizes must occur once.
    EXPECT_EQ(sides, (QSet<int>{32, 16}));
}

// The desktop's icon in the theme's folders, beside the program's own pictures.
TEST(Images, ThemeIconsHaveTheirFoldersSizeAndTransparentCorners) {
    for (const int side : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(side);
        // One arg() call fills both %1 markers, so side 48 reads from hicolor/48x48.
        const QImage icon(
            (QString(built::kResSourceDir) + QStringLiteral("/hicolor/%1x%1/apps/quorvel.png"))
                .arg(side));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(side, side));
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(side - 1, side - 1)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(side / 2, side / 2)), 255);
    }
    QFile svg(QString(built::kResSourceDir) + QStringLiteral("/hicolor/scalable/apps/quorvel.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("viewBox=\"0 0 32 32\""));
}

// make_images.py draws every picture in the tree, byte for byte, on every run: nobody has
// edited one by hand, and the script has not drifted from what is committed.
TEST(Images, AreExactlyWhatMakeImagesDraws) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    QTemporaryDir drawn;
    ASSERT_TRUE(drawn.isValid());
    QProcess script;
    script.start(python,
                 {QString(built::kResSourceDir) + QStringLiteral("/make_images.py"), drawn.path()});
    // Also fails when the script could not be started; the limit is two minutes.
    ASSERT_TRUE(script.waitForFinished(120000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();

    int compared = 0;
    // The walk follows the freshly drawn files, so a picture the script draws but the tree lacks
    // fails at the open below.
    QDirIterator files(drawn.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString name = QDir(drawn.path()).relativeFilePath(path);
        SCOPED_TRACE(name.toStdString());
        QFile committed(QString(built::kResSourceDir) + QStringLiteral("/") + name);
        ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
        QFile fresh(path);
        ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
        // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message; the
        // trace names the file.
        EXPECT_TRUE(committed.readAll() == fresh.readAll());
        ++compared;
    }
    // Without this count, a script that drew nothing would pass, since the loop would have nothing
    // to compare.
    EXPECT_EQ(compared, 9) << "the .ico, the logo, the SVG and six PNGs";
}

}  // namespace
