// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.ms3d;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;

import java.util.Arrays;
import org.junit.jupiter.api.Test;

class MsModelLoadTest {
    private static Ms3dTestBytes oneGroup(int triangles) {
        Ms3dTestBytes f = new Ms3dTestBytes();
        f.triangles = triangles;
        f.groups.add(new Ms3dTestBytes.Group("g", 0, triangles, 255));
        return f;
    }

    @Test
    void rejectedLoadsStillHandOutAReleasableRecord() {
        Ms3dTestBytes badVersion = oneGroup(2);
        badVersion.version = 5;
        byte[] good = oneGroup(2).build();
        byte[] badIndex = oneGroup(2).build();
        badIndex[14 + 2 + 45 + 2 + 2] = 3; // first triangle's first vertex index: 3 of 3 vertices
        byte[][] rejected = {
            badVersion.build(), Arrays.copyOf(good, good.length - 1), Arrays.copyOf(good, 13), new byte[0], badIndex,
        };
        for (byte[] bytes : rejected) {
            long[] handle = new long[1];
            assertEquals(-1, MsModel.ms3dLoadModel(bytes.length, bytes, new MsModel.Config(), handle),
                    "length " + bytes.length);
            assertNotEquals(0L, handle[0], "the handle is written even when the file is rejected");
            MsModel.ms3dReleaseModel(handle[0]);
        }
    }

    @Test
    void theLengthArgumentNeitherLimitsNorExtendsTheRequiredPart() {
        byte[] bytes = oneGroup(3).build();
        for (int length : new int[] {0, -7, 10, bytes.length, Integer.MAX_VALUE}) {
            long[] handle = new long[1];
            assertEquals(0, MsModel.ms3dLoadModel(length, bytes, new MsModel.Config(), handle), "length " + length);
            assertEquals(3, MsModel.ms3dGetNumTriangles(handle[0], 0));
            MsModel.ms3dReleaseModel(handle[0]);
        }
    }

    @Test
    void onlyTheFirstElementOfTheHandleArrayIsWritten() {
        byte[] bytes = oneGroup(1).build();
        long[] handle = {7L, 8L, 9L};
        MsModel.Config config = new MsModel.Config();
        config.enableShadow = true;
        assertEquals(0, MsModel.ms3dLoadModel(bytes.length, bytes, config, handle));
        assertNotEquals(7L, handle[0]);
        assertEquals(8L, handle[1]);
        assertEquals(9L, handle[2]);
        MsModel.ms3dReleaseModel(handle[0]);
    }

    @Test
    void aHandleArrayWithoutRoomOrAMissingFileIsRejectedCleanly() {
        byte[] bytes = oneGroup(1).build();
        assertEquals(-1, MsModel.ms3dLoadModel(bytes.length, bytes, new MsModel.Config(), new long[0]));
        assertEquals(-1, MsModel.ms3dLoadModel(bytes.length, bytes, new MsModel.Config(), null));
        // No bytes at all: refused before a record is made, so there is nothing to release.
        long[] handle = new long[1];
        assertEquals(-1, MsModel.ms3dLoadModel(0, null, new MsModel.Config(), handle));
        assertEquals(0L, handle[0]);
        MsModel.ms3dReleaseModel(0L);
    }

    @Test
    void theBytesAreLeftAsTheyWere() {
        byte[] bytes = oneGroup(4).build();
        byte[] copy = bytes.clone();
        long handle = Ms3dTestBytes.load(bytes);
        MsModel.ms3dReleaseModel(handle);
        assertEquals(Arrays.toString(copy), Arrays.toString(bytes));
    }
}
