// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles.desktop;

import com.jogamp.opengl.GL;
import com.jogamp.opengl.GL2ES2;
import com.jogamp.opengl.GLCapabilities;
import com.jogamp.opengl.GLContext;
import com.jogamp.opengl.GLDrawableFactory;
import com.jogamp.opengl.GLException;
import com.jogamp.opengl.GLOffscreenAutoDrawable;
import com.jogamp.opengl.GLProfile;
import com.tarn.model.gles.Gles;
import java.awt.image.BufferedImage;
import java.nio.ByteBuffer;

/**
 * An OpenGL ES 2 context with an offscreen framebuffer of a fixed size, made
 * through JOGL's GLES2 profile on the X display in {@code DISPLAY} (Mesa's
 * llvmpipe under Xvfb in CI). The context is current on the creating thread
 * until {@link #close}; {@link #gl} gives the {@link Gles} to draw with and
 * {@link #read} the picture.
 */
public final class OffscreenGl implements AutoCloseable {
    /** Size of the framebuffer in pixels. */
    public final int width;
    /** Size of the framebuffer in pixels. */
    public final int height;
    private final GLOffscreenAutoDrawable drawable;
    private final GL2ES2 gl;
    private final JoglGles gles;
    private final ByteBuffer pixels;

    /**
     * Makes the context and its framebuffer, and makes the context current.
     *
     * @param width framebuffer width in pixels
     * @param height framebuffer height in pixels
     * @throws GLException when no GLES2 context can be made (no display, or no
     *     GLES2 support in the driver)
     */
    public OffscreenGl(int width, int height) {
        this.width = width;
        this.height = height;
        GLProfile profile = GLProfile.get(GLProfile.GLES2);
        GLCapabilities caps = new GLCapabilities(profile);
        caps.setOnscreen(false);
        caps.setFBO(true);
        caps.setDepthBits(24);
        caps.setAlphaBits(8);
        drawable = GLDrawableFactory.getFactory(profile).createOffscreenAutoDrawable(null, caps, null, width, height);
        drawable.display();
        if (drawable.getContext().makeCurrent() == GLContext.CONTEXT_NOT_CURRENT) {
            drawable.destroy();
            throw new GLException("cannot make the offscreen GLES2 context current");
        }
        gl = drawable.getGL().getGL2ES2();
        gles = new JoglGles(gl);
        pixels = ByteBuffer.allocateDirect(4 * width * height);
    }

    /** Makes this context current on the calling thread again (after another context was used on it). */
    public void makeCurrent() {
        if (drawable.getContext().makeCurrent() == GLContext.CONTEXT_NOT_CURRENT)
            throw new GLException("cannot make the offscreen GLES2 context current");
    }

    /**
     * The GL calls, for {@link com.tarn.model.gles.GlesRenderer}.
     *
     * @return the context's GL behind {@link Gles}
     */
    public Gles gl() {
        return gles;
    }

    /**
     * The driver's names for itself.
     *
     * @return "renderer, version" (GL_RENDERER, GL_VERSION)
     */
    public String description() {
        return gl.glGetString(GL.GL_RENDERER) + ", " + gl.glGetString(GL.GL_VERSION);
    }

    /**
     * Reads the framebuffer.
     *
     * @param out receives width × height pixels as 0xRRGGBB, row-major from the top row down
     */
    public void read(int[] out) {
        if (out.length < width * height) throw new IllegalArgumentException("room for " + out.length + " pixels, "
                + width * height + " needed");
        pixels.clear();
        gl.glPixelStorei(GL.GL_PACK_ALIGNMENT, 1);
        gl.glReadPixels(0, 0, width, height, GL.GL_RGBA, GL.GL_UNSIGNED_BYTE, pixels);
        for (int y = 0; y < height; y++) {
            int base = 4 * width * (height - 1 - y), o = y * width;
            for (int x = 0; x < width; x++) {
                int p = base + 4 * x;
                out[o + x] = (pixels.get(p) & 0xff) << 16 | (pixels.get(p + 1) & 0xff) << 8 | (pixels.get(p + 2) & 0xff);
            }
        }
    }

    /**
     * Reads the framebuffer into a new picture.
     *
     * @return a TYPE_INT_RGB image of the framebuffer's size
     */
    public BufferedImage read() {
        int[] rgb = new int[width * height];
        read(rgb);
        BufferedImage out = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        out.setRGB(0, 0, width, height, rgb, 0, width);
        return out;
    }

    /** Releases the context and destroys the framebuffer. */
    @Override
    public void close() {
        drawable.getContext().release();
        drawable.destroy();
    }
}
