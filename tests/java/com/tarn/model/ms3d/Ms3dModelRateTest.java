// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.ms3d;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.tarn.model.Ms3dModel;
import java.nio.charset.StandardCharsets;
import org.junit.jupiter.api.Test;

/**
 * Ms3dModel's frame range and rate as playback uses them, beside the file's
 * own values, and the id of the header, which the loader does not check.
 */
class Ms3dModelRateTest {
    @Test
    @SuppressWarnings("deprecation")
    void framesPerSecondIsTheRateThatSetTimePlaysAt() throws Exception {
        // file's frames per second, the rate setTime uses
        float[][] cases = {{24f, 24f}, {30f, 30f}, {0f, 24f}, {-5f, 24f}, {Float.NaN, 24f},
            {Float.POSITIVE_INFINITY, 24f}};
        for (float[] c : cases) {
            Ms3dTestBytes file = new Ms3dTestBytes();
            file.joint = true;
            file.totalFrames = 48;
            file.fps = c[0];
            try (Ms3dModel m = Ms3dModel.load(file.build(), new Ms3dModel.Options().clamp(true))) {
                assertEquals(c[1], m.framesPerSecond(), "file rate " + c[0]);
                assertEquals(Float.floatToIntBits(c[0]), Float.floatToIntBits(m.fileFramesPerSecond()));
                assertEquals(48, m.lastFrame());
                assertEquals(m.lastFrame(), m.frameCount());
                m.setTime(1.5);
                assertEquals(Math.min(48f, 1.5f * m.framesPerSecond()), m.frame(), "file rate " + c[0]);
            }
        }
    }

    @Test
    void anIdOtherThanTheStandardOneLoads() throws Exception {
        byte[] file = new Ms3dTestBytes().build();
        System.arraycopy("NOT_A_MS3D".getBytes(StandardCharsets.US_ASCII), 0, file, 0, 10);
        try (Ms3dModel m = Ms3dModel.load(file)) {
            assertEquals(0, m.groupCount());
        }
    }
}
