// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

/**
 * A perspective camera that looks at a bounding sphere from a fixed direction
 * (a little above, turned by a yaw) at the distance where the sphere fills
 * the image with a small margin. Y is up.
 */
final class Camera {
    static final double FOV_Y = Math.toRadians(35);

    final double[] eye = new double[3];
    final double[] right = new double[3];
    final double[] up = new double[3];
    final double[] forward = new double[3];
    final double focal;
    final double cx, cy;
    /** Distance from the eye to the sphere's centre, and the sphere's radius. */
    final double distance, radius;

    /**
     * @param sphere x, y, z, radius
     * @param yawDegrees turn of the viewing direction about Y, from +Z towards +X
     * @param pitchDegrees elevation of the camera above the sphere's centre
     */
    Camera(float[] sphere, int width, int height, double yawDegrees, double pitchDegrees) {
        double yaw = Math.toRadians(yawDegrees), pitch = Math.toRadians(pitchDegrees);
        double[] back = {Math.cos(pitch) * Math.sin(yaw), Math.sin(pitch), Math.cos(pitch) * Math.cos(yaw)};
        double r = sphere[3] > 0 && Double.isFinite(sphere[3]) ? sphere[3] : 1;
        double fovX = 2 * Math.atan(Math.tan(FOV_Y / 2) * width / height);
        double half = Math.min(FOV_Y, fovX) / 2;
        distance = 1.08 * r / Math.sin(half);
        radius = r;
        for (int i = 0; i < 3; i++) {
            eye[i] = sphere[i] + back[i] * distance;
            forward[i] = -back[i];
        }
        // right = forward x (0, 1, 0); up = right x forward
        double rx = -forward[2], rz = forward[0];
        double rl = Math.hypot(rx, rz);
        right[0] = rx / rl;
        right[1] = 0;
        right[2] = rz / rl;
        up[0] = right[1] * forward[2] - right[2] * forward[1];
        up[1] = right[2] * forward[0] - right[0] * forward[2];
        up[2] = right[0] * forward[1] - right[1] * forward[0];
        focal = (height / 2.0) / Math.tan(FOV_Y / 2);
        cx = width / 2.0;
        cy = height / 2.0;
    }

    /** Screen x, y (pixels, y down) and view depth of a point into out[0..2]. */
    void project(float x, float y, float z, double[] out) {
        double dx = x - eye[0], dy = y - eye[1], dz = z - eye[2];
        double vx = dx * right[0] + dy * right[1] + dz * right[2];
        double vy = dx * up[0] + dy * up[1] + dz * up[2];
        double vz = dx * forward[0] + dy * forward[1] + dz * forward[2];
        out[0] = cx + vx / vz * focal;
        out[1] = cy - vy / vz * focal;
        out[2] = vz;
    }

    /** The direction towards the light, in world space: from above, left and in front. */
    double[] light() {
        double[] l = new double[3];
        for (int i = 0; i < 3; i++) l[i] = -0.45 * right[i] + 0.75 * up[i] - 0.55 * forward[i];
        double n = Math.sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
        for (int i = 0; i < 3; i++) l[i] /= n;
        return l;
    }
}
