// The console is served by the backend under /console/; every asset is bundled, nothing is
// fetched from elsewhere at run time.
import { defineConfig } from 'vite';

export default defineConfig({
  base: '/console/',
  build: { outDir: 'dist', emptyOutDir: true, assetsInlineLimit: 0, sourcemap: false },
});
